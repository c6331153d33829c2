// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/textbox.h"

#include "ui/kit/notelength.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// toPlainText() gives a line separator inside a block as a line end, in text() as long as one.
int lineSeparatorsIn(QStringView text)
{
    return static_cast<int>(text.count(QChar::LineSeparator));
}

} // namespace

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int) {
                m_blocks.clear();
                m_text.reset();
                m_changedAt = position;
                // One edit may come as several changes: a removal, then an insertion.
                m_changedWhole = m_changedWhole || (position == 0 && removed >= m_characters - 1);
                // The count includes the document's closing paragraph separator: a text of 10
                // characters counts 11, so the next change is whole when it removes at least 10
                // from position 0.
                m_characters = document()->characterCount();
            });
    // Connected first, so that a refused edit is undone before anyone else reads the text.
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::checkEdit);
}

QString TextBox::text() const
{
    if (!m_text)
        m_text = toPlainText().replace(QLatin1Char('\n'), m_lineEnd);
    return *m_text;
}

void TextBox::setText(const QString &text)
{
    // A note keeps its own line ends: LF alone stays LF alone.
    m_lineEnd = !text.contains(kLineEnd) && text.contains(QLatin1Char('\n')) ? QStringLiteral("\n")
                                                                             : kLineEnd;
    takePendingSize();
    // setPlainText() emits textChanged, and checkEdit() must not judge a text set by the program.
    m_settingText = true;
    setPlainText(QString(text).replace(kLineEnd, QStringLiteral("\n")));
    m_settingText = false;
    // Read back rather than copied from the argument, so that mixed line ends are kept in the
    // box's single form.
    m_lastTaken = this->text();
}

void TextBox::takePendingSize()
{
    // The box first, which sizes its viewport; the viewport's size is the text's width.
    for (QWidget *widget : {static_cast<QWidget *>(this), viewport()}) {
        if (!widget->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        QResizeEvent resized(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resized);
        // Cleared so that showing the widget does not send the same resize again.
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
}

void TextBox::checkEdit()
{
    const bool whole = m_changedWhole;
    // Cleared before the early return as well, or a setText() would make the next small edit pass
    // as whole.
    m_changedWhole = false;
    if (m_settingText || !m_noteLimits)
        return;
    QString why;
    if (m_wholeOnly && !whole)
        why = noteCutRefusal();
    else if (!fitsNoteLimits(text()))
        why = noteTooLongRefusal();
    if (why.isEmpty()) {
        m_wholeOnly = false;
        m_lastTaken = text();
        return;
    }
    // Both are saved because setText() overwrites them: it changes the document, and a restored
    // text without line breaks would turn an LF note into a CR LF one.
    const int at = m_changedAt;
    const QString lineEnd = m_lineEnd;
    setText(m_lastTaken);
    m_lineEnd = lineEnd;
    QTextCursor cursor = textCursor();
    // The restored text may be shorter than the refused one; the last valid position is one less
    // than the count.
    cursor.setPosition(std::min(at, document()->characterCount() - 1));
    setTextCursor(cursor);
    emit editRefused(why);
}

void TextBox::showFromStart()
{
    // Setting a cursor asks the layout where its line is: only a moved caret pays for that.
    if (QTextCursor cursor = textCursor(); cursor.position() != 0 || cursor.anchor() != 0) {
        cursor.setPosition(0);
        setTextCursor(cursor);
    }
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

const std::vector<TextBox::Block> &TextBox::blocks() const
{
    // A document has at least one block, so an empty table can only mean that it needs building.
    if (m_blocks.empty()) {
        int start = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const int separators = lineSeparatorsIn(block.text());
            m_blocks.push_back({block.position(), start, separators > 0});
            const int lineEnd = static_cast<int>(m_lineEnd.size());
            // length() includes the paragraph break, hence the -1. With CR LF, the blocks "ab" and
            // "c" start at 0 and 3 in the document but at 0 and 4 in text().
            start += block.length() - 1 + separators * (lineEnd - 1) + lineEnd;
        }
    }
    return m_blocks;
}

int TextBox::toText(int position) const
{
    const std::vector<Block> &all = blocks();
    const auto after =
        std::upper_bound(all.begin(), all.end(), position, [](int p, const Block &b) {
            return p < b.position;
        });
    // The search finds the first block that starts beyond the position, so the one before it holds
    // the position. The first block starts at 0, so stepping back stays inside the table.
    const Block &block = *(after - 1);
    const int within = position - block.position;
    if (!block.hasLineSeparators)
        return block.textStart + within;
    const QString text = document()->findBlock(block.position).text();
    return block.textStart + within
           + lineSeparatorsIn(QStringView(text).left(within)) * int(m_lineEnd.size() - 1);
}

int TextBox::toDocument(int offset) const
{
    const std::vector<Block> &all = blocks();
    offset = qBound(0, offset, static_cast<int>(text().size()));
    const auto after = std::upper_bound(all.begin(), all.end(), offset, [](int o, const Block &b) {
        return o < b.textStart;
    });
    const Block &block = *(after - 1);
    int within = offset - block.textStart;
    if (block.hasLineSeparators) {
        // Each separator before the offset stands for a line end of text().
        const QString text = document()->findBlock(block.position).text();
        int seen = 0;
        int units = 0;
        while (seen < within && units < text.size()) {
            seen += text.at(units) == QChar::LineSeparator ? int(m_lineEnd.size()) : 1;
            ++units;
        }
        // An offset between CR and LF falls back to just before the separator: with "ab", a
        // separator and "c", 3 ends the loop at units 3 and seen 4, giving 2.
        within = units + (within - seen);
    }
    return block.position + within;
}

int TextBox::selStart() const
{
    return toText(textCursor().selectionStart());
}

int TextBox::selLength() const
{
    const QTextCursor cursor = textCursor();
    // Each end is converted by itself, since a selection across a CR LF line end is longer in
    // text() than in the document.
    return toText(cursor.selectionEnd()) - toText(cursor.selectionStart());
}

QString TextBox::selText() const
{
    return text().mid(selStart(), selLength());
}

void TextBox::select(int start, int length)
{
    QTextCursor cursor = textCursor();
    const int anchor = toDocument(start);
    const int position = toDocument(start + length);
    // The selection is already right, but the caret may have been scrolled out of view.
    if (cursor.anchor() == anchor && cursor.position() == position) {
        ensureCursorVisible();
        return;
    }
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TextBox::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_contextActions.isEmpty()) {
        QPlainTextEdit::contextMenuEvent(event);
        return;
    }
    // The menu goes when this returns; addActions() does not take ownership, so the added actions
    // survive it.
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    menu->addSeparator();
    menu->addActions(m_contextActions);
    menu->exec(event->globalPos());
}
