// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// While it lives, what a library writes on the process's standard error goes nowhere: libmdb
// reports what it meets in a damaged file there, several lines of it, and the tool's answer
// is its own one line. It is kept around the library's calls alone, so that nothing of the
// tool's own (nor an allocation failure on its way out) is hidden. Where standard error cannot
// be redirected so, it is left as it is.
class QuietStderr
{
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    // Unused where standard error is left alone.
    [[maybe_unused]] int m_saved = -1;
};
