#include "ui/main/textbox.h"

#include <QTextCursor>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Line ends before `offset` of `text`, each one character shorter in the document.
int lineEndsBefore(const QString &text, int offset)
{
    return static_cast<int>(QStringView(text).left(offset).count(kLineEnd));
}

int toDocument(const QString &text, int offset)
{
    offset = qBound(0, offset, static_cast<int>(text.size()));
    return offset - lineEndsBefore(text, offset);
}

int toText(const QString &text, int position)
{
    int offset = 0;
    for (int seen = 0; seen < position && offset < text.size(); ++seen)
        offset += text.mid(offset, 2) == kLineEnd ? 2 : 1;
    return offset;
}

} // namespace

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QString TextBox::text() const
{
    return toPlainText().replace(QLatin1Char('\n'), kLineEnd);
}

void TextBox::setText(const QString &text)
{
    setPlainText(QString(text).replace(kLineEnd, QStringLiteral("\n")));
}

int TextBox::selStart() const
{
    return toText(text(), textCursor().selectionStart());
}

int TextBox::selLength() const
{
    const QString all = text();
    const QTextCursor cursor = textCursor();
    return toText(all, cursor.selectionEnd()) - toText(all, cursor.selectionStart());
}

QString TextBox::selText() const
{
    return text().mid(selStart(), selLength());
}

void TextBox::select(int start, int length)
{
    const QString all = text();
    QTextCursor cursor = textCursor();
    cursor.setPosition(toDocument(all, start));
    cursor.setPosition(toDocument(all, start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}
