// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QListWidget;
class QPushButton;
class RecordSet;
struct AppState;

// The headers index: one line per section from the page shown to the end of the book, or of
// the whole query result; choosing a line shows the page that begins with that section.
class frmHeaders : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kRowLimit = 500;

    frmHeaders(AppState &state, RecordSet &set, QWidget *parent);

    void FillHeaderList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseLine();

    AppState &m_state;
    RecordSet &m_set;
    std::array<qint16, kRowLimit + 1> HeaderIDs{};

    QGroupBox *famHeaders = nullptr;
    QListWidget *lstAll = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAll = nullptr;
};
