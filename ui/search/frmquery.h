// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/search/querybuild.h"

#include "platform/seams.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class RecordSet;
struct AppState;

// The query filter: narrows the main window's book to the sections whose body holds up to
// seven terms joined by AND and OR. `owner` is the window whose record set it narrows.
class frmQuery : public QDialog
{
    Q_OBJECT

public:
    frmQuery(AppState &state, const Seams &seams, RecordSet &set, QWidget &owner);

    void RunQuery();
    void done(int result) override;
    void reject() override;

signals:
    // The headers index should show what the query found.
    void headersWanted();
    // The query found the whole book: the owner shows its page again and looks for `findText`.
    void pageWanted(const QString &findText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();
    void Unload();
    void ClearForm();
    void ShowQueryResultCount(const QString &marker);
    std::array<QString, kQueryTermCount> terms() const;

    AppState &m_state;
    Seams m_seams;
    RecordSet &m_set;
    QWidget &m_owner;

    QGroupBox *famTerms = nullptr;
    QCheckBox *chkHeader = nullptr;
    std::array<QLineEdit *, kQueryTermCount> txtQuery{};
    std::array<QComboBox *, kQueryTermCount - 1> cboAndOr{};
    std::array<QPushButton *, 3> cmdQuery{};
};
