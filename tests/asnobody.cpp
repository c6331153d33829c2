// SPDX-License-Identifier: GPL-3.0-or-later
#include "asnobody.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// Turns a process running as root into uid 65534, returning an error text or, on success or when
// not root, an empty string. TMPDIR moves to the folder made here only if the given one proves
// unusable afterwards.
QString becomeNobodyWhenRoot()
{
#ifdef Q_OS_UNIX
    constexpr uid_t kNobody = 65534;
    if (::geteuid() != 0)
        return {};
    // Made while still root; the build folder is the developer's, so a fixed name is safe.
    const QString own = QStringLiteral(ORSAVINE_TEST_HOME "/nobody-tmp");
    const QByteArray ownPath = QFile::encodeName(own);
    if (!QDir().mkpath(own) || ::chown(ownPath.constData(), kNobody, kNobody) != 0
        || ::chmod(ownPath.constData(), 0700) != 0)
        return "the folder " + own + " for user nobody cannot be made: " + qt_error_string();
    // The group goes first: once setuid has given up root, setgid would be refused.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return "root cannot become user nobody (uid 65534): " + qt_error_string();
    // access() checks the real user id, which setuid called as root has changed too.
    const auto usable = [](const QString &folder) {
        return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
    };
    const QString given = QDir::tempPath();
    if (usable(given))
        return {};
    if (!usable(own))
        return "user nobody can write neither the temporary folder " + given + " nor " + own
               + " (a folder above them is closed to others)";
    qputenv("TMPDIR", ownPath);
#endif
    return {};
}
