#pragma once

#include <QPlainTextEdit>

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

    int selStart() const;
    int selLength() const;
    QString selText() const;
    // Selects `length` characters from `start`, both counted in text(); the caret ends at the
    // selection's end and is made visible.
    void select(int start, int length);
};
