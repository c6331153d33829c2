// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>

#include <array>

class Prompter;
class QGroupBox;
class QListWidget;
class QPushButton;
class RecordSet;
struct AppState;

// Lists the sections the theme search found; OK turns the lines picked into ChosenWritings.
class frmFeastSelect : public QDialog
{
    Q_OBJECT

public:
    // `communityName` and `feastItem` head every entry.
    frmFeastSelect(AppState &state, RecordSet &feastSet, Prompter &prompter,
                   const QString &communityName, const QString &feastItem,
                   QWidget *parent = nullptr);

    void FillFeastList();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    static constexpr int kMaxLines = 500;

    void cmdFeastSelectClick(int index);

    AppState &m_state;
    RecordSet &m_feastSet;
    Prompter &m_prompter;
    QString m_communityName;
    QString m_feastItem;
    QList<qint64> FeastListIDs;

    QGroupBox *famFeast = nullptr;
    QListWidget *lstFeast = nullptr;
    std::array<QPushButton *, 2> cmdFeastSelect{};
};
