// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPlainTextEdit>

#include <optional>
#include <vector>

// A multi-line text box whose text and selection are counted the way the program's texts are
// written: lines end as in the text last set, CR LF (two characters) unless that text had LF
// alone. The document underneath keeps one paragraph break per line end.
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

    // For the note box: an edit that would take text() past the note limits (notelength.h) is
    // undone, and editRefused() says why.
    void keepWithinNoteLimits() { m_noteLimits = true; }
    // While set, only an edit that replaces the whole text is taken (a note shown cut); the
    // first one ends it.
    void setWholeOnly(bool wholeOnly) { m_wholeOnly = wholeOnly; }
    bool isWholeOnly() const { return m_wholeOnly; }

    int selStart() const;
    int selLength() const;
    QString selText() const;
    // Selects `length` characters from `start`, both counted in text(); the caret ends at the
    // selection's end and is made visible.
    void select(int start, int length);

    // Added below Qt's standard items of the context menu, after a separator.
    void setContextActions(const QList<QAction *> &actions) { m_contextActions = actions; }

signals:
    void editRefused(const QString &why);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void checkEdit();
    // A box not shown yet learns its size only when it is shown, so a text given to it before
    // would be laid out at a width it never has, and again when shown: it takes its size now.
    void takePendingSize();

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
    QString m_lineEnd = QStringLiteral("\r\n");
    bool m_noteLimits = false;
    bool m_wholeOnly = false;
    bool m_settingText = false;
    // The text as last set or edited within the limits, and what the last change touched.
    QString m_lastTaken;
    int m_characters = 1;
    int m_changedAt = 0;
    bool m_changedWhole = false;
    QList<QAction *> m_contextActions;
};
