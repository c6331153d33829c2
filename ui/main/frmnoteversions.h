// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QVariant>

class Prompter;
class QLabel;
class QPushButton;
class QTreeWidget;
class SqliteConnection;
class TextBox;

// The earlier versions of one section's note, newest first, each shown whole; Restore makes
// the chosen one the note again and keeps the note it replaces as a version.
class frmNoteVersions : public QDialog
{
    Q_OBJECT

public:
    // `book` reads the file at `path`; `section` is the section's ID, `name` its numeral.
    frmNoteVersions(const SqliteConnection &book, const QString &path, const QVariant &section,
                    const QString &name, Prompter &prompter, QWidget *parent);

signals:
    // The section's note in the file has changed.
    void restored();

private:
    void fill();
    void showVersion();
    void showStatus(const QString &text);
    void cmdRestoreClick();
    void cmdCopyClick();

    const SqliteConnection &m_book;
    QString m_path;
    QVariant m_section;
    Prompter &m_prompter;

    QTreeWidget *lstVersions = nullptr;
    TextBox *txtVersion = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *cmdRestore = nullptr;
    QPushButton *cmdCopy = nullptr;
    QPushButton *cmdClose = nullptr;
};
