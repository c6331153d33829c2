// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class Prompter;
class RecordSet;
class TextBox;

// The note search: finds the sections whose note holds a text and marks it in the note box.
// It stays where it is, top right, while the reader goes on in the main window.
class frmNoteSearch : public QDialog
{
    Q_OBJECT

public:
    frmNoteSearch(RecordSet &set, TextBox &txtNote, Prompter &prompter, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cmdNoteSearchClick(int index);

    RecordSet &m_set;
    TextBox &m_txtNote;
    Prompter &m_prompter;

    QLabel *lblNoteSearch = nullptr;
    QLineEdit *txtNoteSearch = nullptr;
    std::array<QPushButton *, 4> cmdNoteSearch{};
};
