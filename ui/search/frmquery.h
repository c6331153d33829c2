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
class frmMain;
struct AppState;

// The query filter: narrows the main window's book to the sections whose body holds up to
// seven terms joined by AND and OR.
class frmQuery : public QDialog
{
    Q_OBJECT

public:
    frmQuery(AppState &state, const Seams &seams, frmMain &main);

    void RunQuery();
    void done(int result) override;
    void reject() override;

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
    frmMain &m_main;

    QGroupBox *famTerms = nullptr;
    QCheckBox *chkHeader = nullptr;
    std::array<QLineEdit *, kQueryTermCount> txtQuery{};
    std::array<QComboBox *, kQueryTermCount - 1> cboAndOr{};
    std::array<QPushButton *, 3> cmdQuery{};
};
