// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// Two Syncthing instances on this machine sharing one folder, as a reader's two computers
// would. They talk over the loopback only: no discovery, relays, NAT traversal, reports or
// upgrades. Every wait is bounded and says in errorString() what it waited for; the processes
// end with this object, whatever happened to the test.
class SyncthingPair
{
public:
    enum Side { A, B };

    // Homes and shared folders go in a new temporary folder in the existing `parentDir`.
    explicit SyncthingPair(const QString &parentDir);
    ~SyncthingPair();
    SyncthingPair(const SyncthingPair &) = delete;
    SyncthingPair &operator=(const SyncthingPair &) = delete;

    // Whether a syncthing program is on PATH (Debian package syncthing).
    static bool isInstalled();

    // Makes both homes, starts both instances and waits until they are connected.
    bool start();
    // Ends both instances; the destructor does it too.
    void stop();

    // The shared folder as this side sees it.
    QString folder(Side side) const;
    QString deviceId(Side side) const;

    // Scans both sides' folders now, so that what the test just wrote is known to them.
    bool rescan();
    // Rescans, then waits until both sides are connected, idle, and hold the same files.
    bool waitInSync();
    // Each side pauses the other device, and both wait until they are apart; resume() joins
    // them again and waits until they are connected.
    bool pause();
    bool resume();

    // What the last call that failed waited for, with the places of the instances' logs, which
    // are then kept.
    QString errorString() const { return m_error; }

private:
    struct Instance
    {
        QString home;
        QString folder;
        QString deviceId;
        QString apiKey;
        quint16 listenPort = 0;
        quint16 guiPort = 0;
        std::unique_ptr<QProcess> process;
        std::unique_ptr<QFile> log;
        QByteArray output; // all the process has written, for waiting on its lines
        qint64 lastEvent = 0;
    };

    bool generate(Instance &instance);
    // Adds the peer device and the shared folder through the API.
    bool share(Side side);
    bool launch(Side side);
    std::optional<QJsonDocument> rest(Side side, const QByteArray &verb, const QString &path,
                                      const QJsonDocument &body = {}, int timeoutMs = 10000);
    bool connected(Side side, bool *isConnected);
    // Whether this side is idle and connected, needs nothing and sees the peer complete; `files`
    // sums up the files it knows of.
    bool sideInSync(Side side, bool *settled, QString *files, QString *state);
    // Each side pauses ("pause") or resumes ("resume") the other device.
    bool setPaused(const QString &verb);
    bool waitConnected(bool wanted, const QString &what);
    // Waits until either side reports an event, or a little while when none comes.
    bool waitForEvent(const QDeadlineTimer &deadline);
    // Checks `condition` after every event of either side until it holds or `what` times out.
    bool waitUntil(const QString &what, const std::function<bool(bool *, QString *)> &condition);
    bool fail(const QString &what);

    QTemporaryDir m_dir;
    std::array<Instance, 2> m_instances;
    QNetworkAccessManager m_network;
    QString m_error;
};
