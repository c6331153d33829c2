// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

#include <optional>
#include <vector>

// A multi-line text box whose text and selection are counted the way the program's texts are
// written: lines end with CR LF, which counts as two characters. The document underneath keeps
// one paragraph break per line end.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // As a newly set text is shown: the caret at the start, nothing selected, scrolled to the
    // top. The laid-out text stays as it is.
    void showFromStart();

    int selStart() const;
    int selLength() const;
    QString selText() const;
    // Selects `length` characters from `start`, both counted in text(); the caret ends at the
    // selection's end and is made visible.
    void select(int start, int length);

private:
    // Where a block of the document starts, there and in text().
    struct Block
    {
        int position;
        int textStart;
        bool hasLineSeparators;
    };
    const std::vector<Block> &blocks() const;
    int toText(int position) const;
    int toDocument(int offset) const;

    // Both made when first needed after a change of the text.
    mutable std::vector<Block> m_blocks;
    mutable std::optional<QString> m_text;
};
