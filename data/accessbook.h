// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>

class QTemporaryDir;

// True when the file begins with the header of an Access database: Jet 3 or Jet 4 (.mdb) or
// ACE (.accdb).
bool isAccessDatabase(const QString &path);

// The book tool, orsavine-book, installed beside the program.
QString installedBookTool();

// What a conversion is for: the book itself, or a copy that is only read.
enum class AccessUse { ReplaceOriginal, ReadCopy };

struct AccessConversion
{
    bool converted = false;
    // For AccessUse::ReadCopy: the converted copy, there while the converter is.
    QString copy;
    // The reader stopped it, or it was stopped while the program ends; the book is as it was.
    bool cancelled = false;
    // The original's new name, once converted.
    QString keptAs;
    // For the reader: a notice when converted, otherwise what went wrong and what to do.
    QString message;
};

// Converts the Access book at `path` once into a book file of the program's own in its place,
// while the event loop runs. The book tool reads it in a process of its own, so that a damaged
// file cannot bring the program down, and writes the new file in a hidden folder beside it;
// only when that file opens as a book is the original renamed to "Vestorin-access.mdb" (or
// "-2", "-3", … when that is taken) and the new file given its name, with the original's mode.
// The original's bytes are never changed; on failure or cancel nothing is left behind.
// With AccessUse::ReadCopy it converts into a temporary folder instead and leaves the original,
// its name and its folder alone.
class AccessConverter : public QObject
{
    Q_OBJECT

public:
    AccessConverter(const QString &path, const QString &tool,
                    AccessUse use = AccessUse::ReplaceOriginal, QObject *parent = nullptr);
    ~AccessConverter() override;

    // Starts the tool; finished() follows, at once when there is nothing to wait for.
    void start();
    // Stops the tool and removes what it wrote; finished() follows, the book as it was.
    void cancel();
    bool isFinished() const { return m_finished; }
    const AccessConversion &result() const { return m_result; }

signals:
    void finished();

private:
    void toolFinished();
    void toolFailed(QProcess::ProcessError error);
    void putInPlace();
    void finish(const QString &message);
    QString cannotConvert(const QString &reason) const;

    QFileInfo m_original;
    AccessUse m_use;
    QString m_tool;
    std::unique_ptr<QTemporaryDir> m_work;
    QProcess m_process;
    QTimer m_timeout;
    bool m_timedOut = false;
    bool m_finished = false;
    AccessConversion m_result;
};

// A conversion of the book at `path` that a crash left between its two renames: the book is
// missing, the original is already under its kept name. Gives the converted book its name when
// it is whole (a notice for the reader), else gives the original back its name (no notice), and
// removes what a conversion that never got so far left behind. Nothing is done while another
// process holds the book's lock.
QString finishInterruptedConversion(const QString &path);
