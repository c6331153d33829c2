#include "ui/main/datacontrol.h"

#include "data/bookdatabase.h"
#include "data/recordset.h"
#include "ui/main/textbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace {

// `spoken` is what a screen reader says for the glyph.
QToolButton *arrowButton(const QString &name, const QString &glyph, const QString &spoken,
                         QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(glyph);
    button->setAccessibleName(spoken);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(16);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

// How long after the last keystroke a note is written, and how often a note that the file
// refused is tried again.
constexpr int kNoteSaveDelayMs = 1000;
constexpr int kNoteRetryMs = 3000;

} // namespace

DataControl::DataControl(const QString &caption, QWidget *parent)
    : QFrame(parent)
{
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] {
        if (!saveNotes())
            m_saveTimer.start(kNoteRetryMs);
    });

    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);

    auto *first =
        arrowButton(QStringLiteral("first"), QStringLiteral("|◀"), QStringLiteral("First"), this);
    auto *previous = arrowButton(QStringLiteral("previous"), QStringLiteral("◀"),
                                 QStringLiteral("Previous"), this);
    auto *next =
        arrowButton(QStringLiteral("next"), QStringLiteral("▶"), QStringLiteral("Next"), this);
    auto *last =
        arrowButton(QStringLiteral("last"), QStringLiteral("▶|"), QStringLiteral("Last"), this);
    auto *label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    setAccessibleName(caption);
    // The arrow keys stand for the arrow buttons, so the control is reachable without a mouse.
    setFocusPolicy(Qt::StrongFocus);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    row->addWidget(first);
    row->addWidget(previous);
    row->addWidget(label, 1);
    row->addWidget(next);
    row->addWidget(last);

    // The buttons never leave the set before its first or after its last record.
    connect(first, &QToolButton::clicked, this, [this] {
        if (m_recordset)
            m_recordset->moveFirst();
    });
    connect(previous, &QToolButton::clicked, this, [this] {
        if (m_recordset && m_recordset->absolutePosition() > 0)
            m_recordset->movePrevious();
    });
    connect(next, &QToolButton::clicked, this, [this] {
        if (m_recordset && !m_recordset->eof()
            && m_recordset->absolutePosition() < m_recordset->recordCount() - 1)
            m_recordset->moveNext();
    });
    connect(last, &QToolButton::clicked, this, [this] {
        if (m_recordset)
            m_recordset->moveLast();
    });
}

void DataControl::keyPressEvent(QKeyEvent *event)
{
    const char *button = nullptr;
    switch (event->key()) {
    case Qt::Key_Home:
        button = "first";
        break;
    case Qt::Key_Left:
        button = "previous";
        break;
    case Qt::Key_Right:
        button = "next";
        break;
    case Qt::Key_End:
        button = "last";
        break;
    default:
        QFrame::keyPressEvent(event);
        return;
    }
    findChild<QToolButton *>(QLatin1String(button))->click();
}

// The record set writes pending notes through the database, so it goes first.
DataControl::~DataControl()
{
    m_recordset.reset();
}

bool DataControl::open(const QString &databaseName, QString *error)
{
    m_recordset.reset();
    m_database = BookDatabase::open(databaseName, error);
    if (!m_database)
        return false;
    m_recordset = std::make_unique<RecordSet>(*m_database);
    connect(m_recordset.get(), &RecordSet::repositioned, this, [this] {
        showBoundNote();
        emit reposition();
    });
    return true;
}

QString DataControl::databaseName() const
{
    return m_database ? m_database->path() : QString();
}

bool DataControl::isReadOnly() const
{
    return m_database && m_database->isReadOnly();
}

void DataControl::bindNote(TextBox *box)
{
    m_noteBox = box;
    connect(box, &QPlainTextEdit::textChanged, this, &DataControl::noteTyped);
}

void DataControl::noteTyped()
{
    if (m_fillingNoteBox || !m_recordset)
        return;
    m_recordset->setCurrentNote(m_noteBox->text());
    if (m_recordset->hasPendingNotes())
        m_saveTimer.start(kNoteSaveDelayMs);
}

void DataControl::fillNoteBox(const QString &text)
{
    if (!m_noteBox || text == m_noteBox->text())
        return;
    m_fillingNoteBox = true;
    m_noteBox->setText(text);
    m_fillingNoteBox = false;
}

void DataControl::setNotesReadOnly(bool readOnly)
{
    m_notesReadOnly = readOnly;
    if (m_recordset)
        showBoundNote();
}

bool DataControl::saveNotes()
{
    if (!m_recordset || m_recordset->flushNotes()) {
        m_saveTimer.stop();
        return true;
    }
    return false;
}

void DataControl::showBoundNote()
{
    if (!m_noteBox)
        return;
    const bool noRecord = m_recordset->eof() || m_recordset->bof();
    m_noteBox->setReadOnly(noRecord || m_notesReadOnly);
    if (noRecord)
        return;
    fillNoteBox(m_recordset->field(QStringLiteral("note")).toString());
}
