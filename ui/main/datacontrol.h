#pragma once

#include <QFrame>
#include <QTimer>

#include <memory>

class BookDatabase;
class RecordSet;
class TextBox;

// The data control: a record set over the book with its four arrow buttons and caption, and
// an optional note box bound to the field note of the current record.
class DataControl : public QFrame
{
    Q_OBJECT

public:
    explicit DataControl(const QString &caption, QWidget *parent = nullptr);
    ~DataControl() override;

    // Opens the book file with a record set on tblMain, which the first refresh() fills.
    // False, with what is wrong in `error`, when the file is not a usable book.
    bool open(const QString &databaseName, QString *error);
    QString databaseName() const;
    // True when the open book's notes cannot be written to its file.
    bool isReadOnly() const;
    RecordSet &recordset() const { return *m_recordset; }

    // The box shows the current record's note, and what the reader types in it becomes that
    // record's note, written a moment after typing stops and at the latest at the next move.
    void bindNote(TextBox *box);
    // Puts `text` in the bound box without making it an edit of the note.
    void fillNoteBox(const QString &text);
    // Notes cannot be typed: the book is open for reading only.
    void setNotesReadOnly(bool readOnly);
    // Writes every pending note now; false when one could not be written.
    bool saveNotes();

signals:
    // After every reposition of the record set, once the bound box shows the current record.
    void reposition();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showBoundNote();
    void noteTyped();

    std::unique_ptr<BookDatabase> m_database;
    std::unique_ptr<RecordSet> m_recordset;
    TextBox *m_noteBox = nullptr;
    bool m_fillingNoteBox = false;
    bool m_notesReadOnly = false;
    QTimer m_saveTimer;
};
