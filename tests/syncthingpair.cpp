// SPDX-License-Identifier: GPL-3.0-or-later
#include "syncthingpair.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

// Runs two Syncthing processes on this machine, A and B, that share a folder, and drives them over
// their REST API. start() writes both configurations, launches the processes, introduces them to
// each other and waits for the connection; waitInSync, pause and resume need that done. Commands
// and queries go through rest(), while waitUntil repeats a condition and lets waitForEvent pass
// the time between looks. A step that fails leaves its reason in m_error through fail() and
// returns false, which callers pass on. The waits run local event loops, so other Qt events are
// handled meanwhile.
constexpr int kWaitMs = 60 * 1000;
// Syncthing matches shared folders by ID, so both sides must use this same one.
const QString kFolderId = QStringLiteral("orsavine-test");

QString sideName(SyncthingPair::Side side)
{
    return side == SyncthingPair::A ? QStringLiteral("A") : QStringLiteral("B");
}

SyncthingPair::Side other(SyncthingPair::Side side)
{
    return side == SyncthingPair::A ? SyncthingPair::B : SyncthingPair::A;
}

// Free ports on the loopback, all held at once so that no two are the same.
std::optional<std::array<quint16, 4>> freePorts()
{
    // The listening sockets close when this array goes out of scope, which leaves the ports for
    // the instances to bind.
    std::array<std::unique_ptr<QTcpServer>, 4> servers;
    std::array<quint16, 4> ports{};
    for (size_t i = 0; i < servers.size(); ++i) {
        servers[i] = std::make_unique<QTcpServer>();
        // Port 0 lets the system choose a free port.
        if (!servers[i]->listen(QHostAddress::LocalHost, 0))
            return std::nullopt;
        ports[i] = servers[i]->serverPort();
    }
    return ports;
}

// Sets the first element <tag> of a config.xml, right after what `after` matches, to `value`;
// false when it has none.
bool setElement(QString &xml, const QString &tag, const QString &value,
                const QString &after = QString())
{
    // Group 1 is the opening tag with its attributes, group 2 the closing tag, and the text
    // between them may hold no other element. After the name comes a space or ">", so "address"
    // does not match <addresses>. `after` must bring no capturing groups of its own, as these
    // would shift the numbers.
    const QRegularExpression element(after + QStringLiteral("(<") + tag
                                     + QStringLiteral("(?: [^>]*)?>)[^<]*(</") + tag
                                     + QStringLiteral(">)"));
    const auto match = element.match(xml);
    if (!match.hasMatch())
        return false;
    // The cut starts at group 1, so whatever `after` matched stays. With tag relaysEnabled and
    // value false, <relaysEnabled>true</relaysEnabled> becomes
    // <relaysEnabled>false</relaysEnabled>.
    xml.replace(match.capturedStart(1), match.capturedEnd(2) - match.capturedStart(1),
                match.captured(1) + value.toHtmlEscaped() + match.captured(2));
    return true;
}

// Runs the event loop until `done` holds, the process ends, or the deadline passes.
bool waitForProcess(QProcess &process, const QDeadlineTimer &deadline,
                    const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Qt calls slots in the order they were connected, so the handler set up in launch() has
    // stored the new output before this ends the loop and done() looks at it.
    QObject::connect(&process, &QProcess::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    while (!done()) {
        // done() is asked before this test, so a process that printed the awaited text and then
        // ended still counts as a success.
        if (process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // Each pass sets the timer anew to the time that is left, so steady output cannot stretch
        // the wait past the deadline.
        timer.start(std::max<qint64>(1, deadline.remainingTime()));
        loop.exec();
    }
    return true;
}

} // namespace

SyncthingPair::SyncthingPair(const QString &parentDir)
    : m_dir(parentDir + QStringLiteral("/syncthing-XXXXXX"))
{
    // The requests go to the loopback, where a proxy set up on the system must not come between.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

// Ends the processes while the instances they report to and the folder they write in still exist.
SyncthingPair::~SyncthingPair()
{
    stop();
}

bool SyncthingPair::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("syncthing")).isEmpty();
}

QString SyncthingPair::folder(Side side) const
{
    return m_instances[side].folder;
}

QString SyncthingPair::deviceId(Side side) const
{
    return m_instances[side].deviceId;
}

// Returns false in each case, so that a caller can write "return fail(...)". A later failure
// replaces the earlier text, and one call is enough to keep the temporary folder for good.
bool SyncthingPair::fail(const QString &what)
{
    // The logs the message names stay for reading.
    m_dir.setAutoRemove(false);
    m_error = what + QStringLiteral(" (syncthing logs: ") + m_instances[A].home
              + QStringLiteral("/syncthing.log, ") + m_instances[B].home
              + QStringLiteral("/syncthing.log)");
    return false;
}

// Stops at the first step that fails. A process launched by then keeps running until stop() or the
// destructor ends it.
bool SyncthingPair::start()
{
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder could be made: ") + m_dir.errorString());
    const auto ports = freePorts();
    if (!ports)
        return fail(QStringLiteral("no free port on 127.0.0.1"));
    for (Side side : {A, B}) {
        Instance &instance = m_instances[side];
        instance.home = m_dir.filePath(QStringLiteral("home-") + sideName(side));
        instance.folder = m_dir.filePath(QStringLiteral("shared-") + sideName(side));
        // Side serves as an index here and must be 0 or 1: side 0 takes ports 0 and 1, side 1
        // takes ports 2 and 3.
        instance.listenPort = (*ports)[2 * side];
        instance.guiPort = (*ports)[2 * side + 1];
        if (!QDir().mkpath(instance.folder))
            return fail(QStringLiteral("cannot make ") + instance.folder);
        if (!generate(instance))
            return false;
    }
    // B listens and knows A before A dials it, so that the first dial already meets it.
    return launch(B) && launch(A) && share(B) && share(A)
           && waitConnected(true, QStringLiteral("the two instances to connect"));
}

// Lets Syncthing create its keys and default configuration, reads the device ID and API key from
// it, then changes the settings in the same file. This must come before launch(), which starts the
// process that reads them.
bool SyncthingPair::generate(Instance &instance)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("syncthing"),
                  {QStringLiteral("generate"), QStringLiteral("--home=") + instance.home,
                   QStringLiteral("--no-default-folder"), QStringLiteral("--skip-port-probing")});
    // The wait also fails when the program could not start. After a timeout it is still running,
    // so it is killed and waited for before its QProcess goes.
    if (!process.waitForFinished(kWaitMs) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return fail(QStringLiteral("syncthing generate failed: ")
                    + QString::fromUtf8(process.readAll()));
    }
    QFile config(instance.home + QStringLiteral("/config.xml"));
    if (!config.open(QIODevice::ReadWrite))
        return fail(QStringLiteral("syncthing generate wrote no ") + config.fileName());
    QString xml = QString::fromUtf8(config.readAll());
    // The first device with an ID is taken. Peers are added later, by share(), so at this point
    // the file does not name the other side.
    const auto id = QRegularExpression(QStringLiteral("<device id=\"([A-Z0-9-]+)\"")).match(xml);
    const auto key = QRegularExpression(QStringLiteral("<apikey>([^<]+)</apikey>")).match(xml);
    if (!id.hasMatch() || !key.hasMatch())
        return fail(QStringLiteral("no device ID or API key in ") + config.fileName());
    instance.deviceId = id.captured(1);
    instance.apiKey = key.captured(1);
    // Everything else stays as a new install has it, so that the folder syncs as a reader's.
    const QString off = QStringLiteral("false");
    // With announcing, relays and NAT traversal off, the two meet through the loopback address
    // that share() gives A. The short reconnection interval keeps the wait after resume() brief.
    const QList<std::pair<QString, QString>> settings{
        {QStringLiteral("globalAnnounceEnabled"), off},
        {QStringLiteral("localAnnounceEnabled"), off},
        {QStringLiteral("relaysEnabled"), off},
        {QStringLiteral("natEnabled"), off},
        {QStringLiteral("crashReportingEnabled"), off},
        {QStringLiteral("startBrowser"), off},
        {QStringLiteral("urAccepted"), QStringLiteral("-1")},
        {QStringLiteral("autoUpgradeIntervalH"), QStringLiteral("0")},
        {QStringLiteral("reconnectionIntervalS"), QStringLiteral("1")},
        {QStringLiteral("listenAddress"),
         QStringLiteral("tcp://127.0.0.1:") + QString::number(instance.listenPort)},
    };
    for (const auto &[tag, value] : settings) {
        // A missing element is an error, as the instance would otherwise run with its default
        // unnoticed.
        if (!setElement(xml, tag, value))
            return fail(QStringLiteral("no <") + tag + QStringLiteral("> in ") + config.fileName());
    }
    // Devices have <address> elements too, so the match is tied to the one that directly follows
    // the opening <gui> tag.
    if (!setElement(xml, QStringLiteral("address"),
                    QStringLiteral("127.0.0.1:") + QString::number(instance.guiPort),
                    QStringLiteral("<gui[^>]*>\\s*")))
        return fail(QStringLiteral("no GUI address in ") + config.fileName());
    // The file has been read to its end. Cutting it to 0 bytes moves the position back to the
    // start and leaves no tail of the old text behind a shorter new one.
    if (!config.resize(0) || config.write(xml.toUtf8()) < 0)
        return fail(QStringLiteral("cannot write ") + config.fileName());
    return true;
}

// Tells one side about the other and about the folder. Syncthing needs this on both sides before
// anything is shared, so start() calls it for each.
bool SyncthingPair::share(Side side)
{
    const Instance &self = m_instances[side];
    const Instance &peer = m_instances[other(side)];
    // Only A dials: when both dial at once, the first connection comes about 20 s late.
    const QString peerAddress =
        side == A ? QStringLiteral("tcp://127.0.0.1:") + QString::number(peer.listenPort)
                  : QStringLiteral("dynamic");
    const QJsonObject device{{"deviceID", peer.deviceId},
                             {"name", sideName(other(side))},
                             {"addresses", QJsonArray{peerAddress}}};
    // Added through the API, the folder gets the defaults a reader's folder gets.
    const QJsonObject folder{
        {"id", kFolderId},
        {"label", QStringLiteral("shared")},
        {"path", self.folder},
        {"type", QStringLiteral("sendreceive")},
        {"rescanIntervalS", 5},
        {"fsWatcherEnabled", true},
        {"fsWatcherDelayS", 1},
        {"devices", QJsonArray{QJsonObject{{"deviceID", self.deviceId}},
                               QJsonObject{{"deviceID", peer.deviceId}}}},
    };
    // The device goes first, because the folder's device list refers to it.
    return rest(side, "POST", QStringLiteral("/rest/config/devices"), QJsonDocument(device))
           && rest(side, "POST", QStringLiteral("/rest/config/folders"), QJsonDocument(folder));
}

// Starts the serving process and returns true once its output announces the API and a request with
// the key is answered. generate() must have filled in the home, port and key.
bool SyncthingPair::launch(Side side)
{
    Instance &instance = m_instances[side];
    instance.log = std::make_unique<QFile>(instance.home + QStringLiteral("/syncthing.log"));
    if (!instance.log->open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(QStringLiteral("cannot write ") + instance.log->fileName());
    instance.process = std::make_unique<QProcess>();
    QProcess &process = *instance.process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The serving process itself, with no monitor process above it to outlive a kill.
    environment.insert(QStringLiteral("STMONITORED"), QStringLiteral("yes"));
    environment.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The handler holds a reference to the instance and reads through its process pointer, so the
    // instance must stay in place while the process lives. The output is kept in memory for the
    // search below and flushed to the log at once, so that the log is current when a failure names
    // it.
    QObject::connect(&process, &QProcess::readyRead, [&instance] {
        const QByteArray output = instance.process->readAll();
        instance.output += output;
        instance.log->write(output);
        instance.log->flush();
    });
#ifdef Q_OS_LINUX
    // Ends with the test even when the test is killed.
    process.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
#endif
    process.start(QStringLiteral("syncthing"),
                  {QStringLiteral("serve"), QStringLiteral("--home=") + instance.home,
                   QStringLiteral("--no-browser"), QStringLiteral("--no-restart")});
    if (!process.waitForStarted(kWaitMs))
        return fail(QStringLiteral("syncthing did not start: ") + process.errorString());
    // This is the wording of Syncthing's own log line; were it to change, the launch would run
    // into the timeout.
    const bool listening = waitForProcess(process, QDeadlineTimer(kWaitMs), [&instance] {
        return instance.output.contains("GUI and API listening on");
    });
    if (!listening)
        return fail(QStringLiteral("syncthing ") + sideName(side)
                    + QStringLiteral(" did not open its API within 60 s: ")
                    + QString::fromUtf8(instance.output.right(2000)));
    // The ping shows that the key read from config.xml is accepted, beyond the port being open.
    return rest(side, "GET", QStringLiteral("/rest/system/ping")).has_value();
}

// May be called again, as the destructor does: an ended process is dropped, and an instance
// without one is passed over.
void SyncthingPair::stop()
{
    // Both asked at once, as each takes a moment to close its database.
    for (Instance &instance : m_instances) {
        if (instance.process)
            instance.process->terminate();
    }
    for (Instance &instance : m_instances) {
        if (!instance.process)
            continue;
        // An instance gets 10 s to end in an orderly way before it is killed.
        if (!instance.process->waitForFinished(10000)) {
            instance.process->kill();
            instance.process->waitForFinished();
        }
        instance.process.reset();
    }
}

// Sends one request and runs a local event loop until the reply is finished, so callers can treat
// it as a plain call. Nothing is returned on a network error or an HTTP error status. An answer
// that is not JSON still gives a value, holding a null document, so success is told by the
// optional and not by its content.
std::optional<QJsonDocument> SyncthingPair::rest(Side side, const QByteArray &verb,
                                                 const QString &path, const QJsonDocument &body,
                                                 int timeoutMs)
{
    const Instance &instance = m_instances[side];
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(instance.guiPort) + path));
    request.setRawHeader("X-API-Key", instance.apiKey.toUtf8());
    // An unanswered request is aborted after this time, which also finishes the reply and so ends
    // the loop below.
    request.setTransferTimeout(timeoutMs);
    if (!body.isNull())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(
        m_network.sendCustomRequest(request, verb, body.isNull() ? QByteArray() : body.toJson()));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    if (reply->error() != QNetworkReply::NoError) {
        fail(QStringLiteral("syncthing ") + sideName(side) + QStringLiteral(": ") + verb + ' '
             + path + QStringLiteral(": ") + reply->errorString());
        return std::nullopt;
    }
    return QJsonDocument::fromJson(reply->readAll());
}

// The return value tells whether the question was answered, `isConnected` what the answer was. A
// peer missing from the list reads as not connected.
bool SyncthingPair::connected(Side side, bool *isConnected)
{
    const auto answer = rest(side, "GET", QStringLiteral("/rest/system/connections"));
    if (!answer)
        return false;
    *isConnected = answer->object()
                       .value(QStringLiteral("connections"))
                       .toObject()
                       .value(m_instances[other(side)].deviceId)
                       .toObject()
                       .value(QStringLiteral("connected"))
                       .toBool();
    return true;
}

// Asks one side for its own folder status, for how complete it sees the peer, and for the
// connection. `settled` needs all three to agree. `state` is added to, not replaced, so that one
// text can describe both sides.
bool SyncthingPair::sideInSync(Side side, bool *settled, QString *files, QString *state)
{
    bool isConnected = false;
    const auto status = rest(side, "GET", QStringLiteral("/rest/db/status?folder=") + kFolderId);
    const auto completion =
        rest(side, "GET",
             QStringLiteral("/rest/db/completion?folder=") + kFolderId + QStringLiteral("&device=")
                 + m_instances[other(side)].deviceId);
    if (!status || !completion || !connected(side, &isConnected))
        return false;
    const QJsonObject s = status->object();
    const QJsonObject c = completion->object();
    // A field missing from the answer counts as 0.
    const auto number = [](const QJsonObject &object, const char *key) {
        return object.value(QLatin1StringView(key)).toInteger();
    };
    const QString folderState = s.value(QStringLiteral("state")).toString();
    const qint64 needed = number(s, "needTotalItems");
    const qint64 pullErrors = number(s, "pullErrors");
    const double peerDone = c.value(QStringLiteral("completion")).toDouble();
    // Deletions are counted apart from other items: needItems 0 with needDeletes 2 gives 2, and
    // the side is not settled.
    const qint64 peerNeeds = number(c, "needItems") + number(c, "needDeletes");
    // The peer's completion is only as new as the last index it sent; the files that each
    // side knows of must also be the same.
    *files = QStringLiteral("%1 items, %2 bytes")
                 .arg(QString::number(number(s, "globalTotalItems")),
                      QString::number(number(s, "globalBytes")));
    *settled = isConnected && folderState == QStringLiteral("idle") && needed == 0
               && pullErrors == 0 && peerDone >= 100 && peerNeeds == 0;
    *state += QStringLiteral("%1: %2, %3, knows %4, needs %5, %6 pull errors, sees %7 at %8% "
                             "(needs %9); ")
                  .arg(sideName(side), isConnected ? "connected" : "apart", folderState, *files,
                       QString::number(needed), QString::number(pullErrors), sideName(other(side)),
                       QString::number(peerDone), QString::number(peerNeeds));
    return true;
}

// Has both sides index their folders now, without waiting for the file watcher or the 5 s
// interval. A scan may outlast an ordinary query, hence the longer timeout.
bool SyncthingPair::rescan()
{
    for (Side side : {A, B}) {
        if (!rest(side, "POST", QStringLiteral("/rest/db/scan?folder=") + kFolderId, {}, kWaitMs))
            return false;
    }
    return true;
}

// The rescan must come first: with a file just written and not yet indexed, both sides could look
// idle and equal on their old state.
bool SyncthingPair::waitInSync()
{
    return rescan()
           && waitUntil(
               QStringLiteral("the two folders to be in sync"), [this](bool *done, QString *state) {
                   bool a = false;
                   bool b = false;
                   QString filesA;
                   QString filesB;
                   // If A knows "3 items, 40 bytes" and B "2 items, 30 bytes", the pair is not
                   // done even when both call themselves settled.
                   if (!sideInSync(A, &a, &filesA, state) || !sideInSync(B, &b, &filesB, state))
                       return false;
                   *done = a && b && filesA == filesB;
                   return true;
               });
}

// Returns once neither side reports the connection, so that what a test then changes on one side
// does not reach the other before resume().
bool SyncthingPair::pause()
{
    return setPaused(QStringLiteral("pause"))
           && waitConnected(false, QStringLiteral("the two instances to part"));
}

bool SyncthingPair::resume()
{
    return setPaused(QStringLiteral("resume"))
           && waitConnected(true, QStringLiteral("the two instances to connect again"));
}

// `verb` becomes part of the request path, "pause" or "resume". Each side is told about its peer;
// if the second request fails, the first side keeps its new state.
bool SyncthingPair::setPaused(const QString &verb)
{
    for (Side side : {A, B}) {
        if (!rest(side, "POST",
                  QStringLiteral("/rest/system/") + verb + QStringLiteral("?device=")
                      + m_instances[other(side)].deviceId))
            return false;
    }
    return true;
}

// Both sides must report the wanted state: while A has noticed the break and B has not, the wait
// goes on.
bool SyncthingPair::waitConnected(bool wanted, const QString &what)
{
    return waitUntil(what, [this, wanted](bool *done, QString *state) {
        bool a = false;
        bool b = false;
        if (!connected(A, &a) || !connected(B, &b))
            return false;
        *done = a == wanted && b == wanted;
        *state = QStringLiteral("A sees B %1, B sees A %2")
                     .arg(a ? "connected" : "apart", b ? "connected" : "apart");
        return true;
    });
}

// Passes time until something may have changed. True means that the condition is worth another
// look, not that an event came, since a poll that runs out also ends the wait.
bool SyncthingPair::waitForEvent(const QDeadlineTimer &deadline)
{
    // A long poll on each side's event stream; the first that answers ends the wait.
    const int timeoutS =
        static_cast<int>(std::clamp<qint64>(deadline.remainingTime() / 1000, 1, 2));
    std::array<std::unique_ptr<QNetworkReply>, 2> replies;
    QEventLoop loop;
    for (Side side : {A, B}) {
        const Instance &instance = m_instances[side];
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1/rest/events?since=%2&timeout=%3")
                     .arg(QString::number(instance.guiPort), QString::number(instance.lastEvent),
                          QString::number(timeoutS))));
        request.setRawHeader("X-API-Key", instance.apiKey.toUtf8());
        // Ten seconds more than the poll itself, so that Syncthing's empty answer arrives before
        // the transfer is given up.
        request.setTransferTimeout((timeoutS + 10) * 1000);
        replies[side].reset(m_network.get(request));
        QObject::connect(replies[side].get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    }
    if (!replies[A]->isFinished() && !replies[B]->isFinished())
        loop.exec();
    for (Side side : {A, B}) {
        QNetworkReply &reply = *replies[side];
        if (!reply.isFinished()) {
            // The aborted side keeps its lastEvent, so the next poll asks for the same events
            // again.
            reply.abort();
            continue;
        }
        if (reply.error() != QNetworkReply::NoError)
            return fail(QStringLiteral("syncthing ") + sideName(side) + QStringLiteral(": events: ")
                        + reply.errorString());
        // After events 7, 8 and 9 the next poll asks for those since 9. An empty answer leaves the
        // number alone; without this step, old events would end each wait at once.
        for (const QJsonValue &event : QJsonDocument::fromJson(reply.readAll()).array())
            m_instances[side].lastEvent =
                std::max<qint64>(m_instances[side].lastEvent,
                                 event.toObject().value(QStringLiteral("id")).toInteger());
    }
    return true;
}

// The condition returns false when it could not be checked, which ends the wait, and reports
// through its first argument whether it holds. It is checked before the deadline, so a state
// reached during the last wait still counts.
bool SyncthingPair::waitUntil(const QString &what,
                              const std::function<bool(bool *, QString *)> &condition)
{
    // The failure text below says 60 s in words and must change along with kWaitMs.
    const QDeadlineTimer deadline(kWaitMs);
    for (;;) {
        bool done = false;
        // Made anew on each pass, so that the failure text shows just the last look.
        QString state;
        if (!condition(&done, &state))
            return false;
        if (done)
            return true;
        if (deadline.hasExpired())
            return fail(QStringLiteral("waited 60 s for ") + what + QStringLiteral("; last seen: ")
                        + state);
        if (!waitForEvent(deadline))
            return false;
    }
}
