// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/frmquery.h"

#include "app/appstate.h"
#include "app/titles.h"
#include "data/recordset.h"
#include "platform/busycursor.h"
#include "platform/prompter.h"
#include "platform/twips.h"
#include "ui/main/centerform.h"
#include "ui/main/dialogbehaviour.h"
#include "ui/main/formcontrols.h"
#include "ui/main/frmmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

// Inside the frame, in twips: each term box one below the other, its connector to its left.
constexpr int kRowTop = 300;
constexpr int kRowStep = 420;
const QRect kTxtQuery(1020, 0, 3180, 315);
const QRect kCboAndOr(120, 0, 840, 315);

} // namespace

frmQuery::frmQuery(AppState &state, const Seams &seams, frmMain &main)
    : QDialog(&main, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                         | Qt::WindowTitleHint)
    , m_state(state)
    , m_seams(seams)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmQuery"));
    setAttribute(Qt::WA_DeleteOnClose);
    returnToOwnerWhenClosed(this);
    setWindowTitle(QStringLiteral("Query to view only certain paragraphs"));
    setFixedSize(twips::toPixels(QSize(6180, 4155)));

    famTerms = new QGroupBox(QStringLiteral("Enter text(s) to search for"), this);
    placeControl(famTerms, QStringLiteral("famTerms"), QRect(120, 60, 4380, 3975));
    // Made in visual order, which is the Tab order: a box, the connector of the next, ...
    for (int k = 0; k < kQueryTermCount; ++k) {
        // Rows start 420 twips apart and are 315 high, leaving a gap of 105. The last row, k = 6,
        // starts at 300 + 420 * 6 = 2820 and ends at 3135, above the check box at 3300.
        const int top = kRowTop + kRowStep * k;
        // The first box has no term before it to join, so connector k - 1 sits beside box k and
        // there is one connector fewer than there are boxes.
        if (k > 0) {
            QComboBox *connector = new QComboBox(famTerms);
            placeControl(connector, arrayName(QStringLiteral("cboAndOr"), k - 1),
                         kCboAndOr.translated(0, top));
            connector->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
            // A screen reader names a list by its value; its label, unseen, says what it joins.
            auto *joins = new QLabel(
                QStringLiteral("Joins search terms %1 and %2").arg(k).arg(k + 1), famTerms);
            joins->setBuddy(connector);
            joins->hide();
            cboAndOr[k - 1] = connector;
        }
        txtQuery[k] = new QLineEdit(famTerms);
        placeControl(txtQuery[k], arrayName(QStringLiteral("txtQuery"), k),
                     kTxtQuery.translated(0, top));
        txtQuery[k]->setAccessibleName(QStringLiteral("Search term %1").arg(k + 1));
        txtQuery[k]->installEventFilter(this);
    }
    chkHeader =
        new QCheckBox(QStringLiteral("View results in a header index (Like a list)"), famTerms);
    placeControl(chkHeader, QStringLiteral("chkHeader"), QRect(120, 3300, 4140, 315));

    const char *captions[] = {"&OK", "Clear &Form", "&Cancel"};
    for (int i = 0; i < 3; ++i) {
        cmdQuery[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        placeControl(cmdQuery[i], arrayName(QStringLiteral("cmdQuery"), i),
                     QRect(4680, 240 + 480 * i, 1335, 375));
    }
    cmdQuery[0]->setDefault(true);
    finishControls(this);
    connect(cmdQuery[0], &QPushButton::clicked, this, &frmQuery::RunQuery);
    connect(cmdQuery[1], &QPushButton::clicked, this, &frmQuery::ClearForm);
    connect(cmdQuery[2], &QPushButton::clicked, this, &frmQuery::reject);

    // Turning to another window of the program reloads the dialog in front again.
    onTurnedAway(this, [this] {
        // Unload has to come first, because Load refills the boxes from the saved terms and would
        // overwrite anything just typed. The connectors and the check box are not saved, so they
        // fall back to AND and unchecked.
        Unload();
        Load();
        bringToFront(this);
    });
    // Load writes to the boxes, connectors and check box, so it can run only once they all exist.
    Load();
}

void frmQuery::Load()
{
    CenterForm(this);
    for (QComboBox *connector : cboAndOr)
        connector->setCurrentIndex(0);
    for (int i = 0; i < kQueryTermCount; ++i)
        txtQuery[i]->setText(m_state.QueryTerms[i]);
    chkHeader->setChecked(false);
    txtQuery[0]->setFocus();
    txtQuery[0]->selectAll();
}

void frmQuery::Unload()
{
    m_state.QueryTerms = terms();
}

std::array<QString, kQueryTermCount> frmQuery::terms() const
{
    std::array<QString, kQueryTermCount> texts;
    for (int i = 0; i < kQueryTermCount; ++i)
        texts[i] = txtQuery[i]->text();
    return texts;
}

void frmQuery::done(int result)
{
    // accept and reject both end here, so the terms are kept after Cancel as well as after OK.
    Unload();
    QDialog::done(result);
}

void frmQuery::reject()
{
    QDialog::reject();
    bringToFront(&m_main);
}

void frmQuery::ClearForm()
{
    for (QLineEdit *box : txtQuery)
        box->clear();
    // Index 1 is OR, whereas Load starts the connectors at index 0, AND. The saved terms keep
    // their old values until Unload next runs.
    for (QComboBox *connector : cboAndOr)
        connector->setCurrentIndex(1);
}

bool frmQuery::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->selectAll();
    }
    // Passing the event on lets the box still do its own focus handling after the text is
    // selected.
    return QDialog::eventFilter(watched, event);
}

void frmQuery::RunQuery()
{
    std::array<BodyQuery::Connector, kQueryTermCount - 1> connectors{};
    for (int k = 0; k < kQueryTermCount - 1; ++k)
        connectors[k] =
            cboAndOr[k]->currentIndex() == 1 ? BodyQuery::Connector::Or : BodyQuery::Connector::And;
    const std::optional<BodyQuery> query = BuildQuerySql(terms(), connectors);
    // Text in the later boxes alone is not enough. Returning here leaves the dialog open, with the
    // record set and QueryActive untouched.
    if (!query) {
        m_seams.prompter.information(
            QStringLiteral("Please enter some text to look for in at least the first text box."));
        txtQuery[0]->setFocus();
        return;
    }

    RecordSet &set = m_main.recordset();
    // Reads the source afresh at each call, so the tests below see what the record set holds at
    // that moment rather than the query it was given.
    const auto wholeBook = [&set] {
        return set.recordSource() == QLatin1String(RecordSet::kTableSource);
    };
    m_state.QueryActive = true;
    {
        // The inner block limits the busy cursor's life: it is gone before accept closes the
        // dialog.
        BusyCursor busy;
        set.setQuerySource(*query);
        if (!set.refresh()) {
            m_seams.prompter.message(Prompter::Icon::None,
                                     QStringLiteral("Error in Displaying Query: \n\n")
                                         + set.lastError());
            return;
        }
        // If the set stands on the plain table after the refresh, no filter is in force, so the
        // flag raised above is taken back.
        if (wholeBook())
            m_state.QueryActive = false;
        // The "Clear" marker keeps the count message from appearing when the headers index is
        // shown instead. In the other branch the set moves to its last record before the count is
        // read.
        if (chkHeader->isChecked()) {
            ShowQueryResultCount(QStringLiteral("Clear"));
            m_main.showHeaders();
        } else {
            set.moveLast();
            ShowQueryResultCount(QString());
        }
        if (wholeBook()) {
            m_main.setFindText(txtQuery[0]->text());
            m_main.show();
            m_main.repaint();
            m_main.ShowPage();
        }
        // Undoes the moveLast above, so the set is left on its first record whichever branch ran.
        set.moveFirst();
    }
    accept();
}

void frmQuery::ShowQueryResultCount(const QString &marker)
{
    RecordSet &set = m_main.recordset();
    if (set.recordSource() == QLatin1String(RecordSet::kTableSource)
        || marker == QLatin1String("Clear"))
        return;
    m_seams.prompter.information(queryResultCountText(set.recordCount()),
                                 QString::fromLatin1(kProgramTitle));
}
