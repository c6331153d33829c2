// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/textbox.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// toPlainText() gives a line separator inside a block as a line end, two characters in text().
int lineSeparatorsIn(QStringView text)
{
    return static_cast<int>(text.count(QChar::LineSeparator));
}

} // namespace

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // A bar that is always there keeps the width for the text the same, so lines do not wrap anew
    // when the text outgrows the box.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        m_blocks.clear();
        m_text.reset();
    });
}

QString TextBox::text() const
{
    if (!m_text)
        m_text = toPlainText().replace(QLatin1Char('\n'), kLineEnd);
    return *m_text;
}

void TextBox::setText(const QString &text)
{
    // replace() works in place, so it is given a copy.
    setPlainText(QString(text).replace(kLineEnd, QStringLiteral("\n")));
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
    // Empty can only mean not built yet, because a document has at least one block.
    if (m_blocks.empty()) {
        int start = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const int separators = lineSeparatorsIn(block.text());
            m_blocks.push_back({block.position(), start, separators > 0});
            // length() counts the block's own end, which is taken off before the two characters of
            // CR LF are added. For "ab" and "cd" the second block is at 3 in the document and at 4
            // in text().
            start += block.length() - 1 + separators + static_cast<int>(kLineEnd.size());
        }
    }
    return m_blocks;
}

int TextBox::toText(int position) const
{
    const std::vector<Block> &all = blocks();
    // Finds the first block that starts after the position; the one before it holds the position.
    // There is such a one, since the first block starts at 0.
    const auto after =
        std::upper_bound(all.begin(), all.end(), position, [](int p, const Block &b) {
            return p < b.position;
        });
    const Block &block = *(after - 1);
    const int within = position - block.position;
    if (!block.hasLineSeparators)
        return block.textStart + within;
    const QString text = document()->findBlock(block.position).text();
    return block.textStart + within + lineSeparatorsIn(QStringView(text).left(within));
}

int TextBox::toDocument(int offset) const
{
    const std::vector<Block> &all = blocks();
    // Offsets outside the text are moved to its nearest end.
    offset = qBound(0, offset, static_cast<int>(text().size()));
    const auto after = std::upper_bound(all.begin(), all.end(), offset, [](int o, const Block &b) {
        return o < b.textStart;
    });
    const Block &block = *(after - 1);
    int within = offset - block.textStart;
    if (block.hasLineSeparators) {
        // Each separator before the offset stands for two characters of text().
        const QString text = document()->findBlock(block.position).text();
        int seen = 0;
        int units = 0;
        // For "a", a separator and "b", offset 3 is reached after two units, just before "b".
        while (seen < within && units < text.size()) {
            seen += text.at(units) == QChar::LineSeparator ? 2 : 1;
            ++units;
        }
        // An offset between the CR and LF of a separator overshoots by one: offset 2 gives seen 3
        // and units 2, so the result is 1, before the separator. What is left past the block's
        // text is added on.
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
    // Both ends are converted before subtracting, so a selected line end counts as two.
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
    // The selection is there already, so the cursor is not set again and the box only scrolls to
    // it.
    if (cursor.anchor() == anchor && cursor.position() == position) {
        ensureCursorVisible();
        return;
    }
    // The first call moves both ends to the anchor, the second only the caret; the other order
    // would lose the selection.
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}
