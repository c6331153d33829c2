// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/quietstderr.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(ORSAVINE_PLAIN_PLATFORM)

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Points standard error at /dev/null for the object's lifetime: the constructor keeps a duplicate
// of the old target, and the destructor puts it back.
QuietStderr::QuietStderr()
    : m_saved(::dup(STDERR_FILENO))
{
    // Without a copy to restore, standard error is left alone.
    if (m_saved < 0)
        return;
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
}

QuietStderr::~QuietStderr()
{
    if (m_saved >= 0) {
        // What was buffered meanwhile has to go out before the restore, or it would appear on the
        // real standard error.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
}

#else

QuietStderr::QuietStderr() = default;
QuietStderr::~QuietStderr() = default;

#endif
