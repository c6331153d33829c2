#pragma once

#include <QFrame>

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
    RecordSet &recordset() const { return *m_recordset; }

    // The box shows the current record's note, and what the reader types in it becomes that
    // record's note.
    void bindNote(TextBox *box);

signals:
    // After every reposition of the record set, once the bound box shows the current record.
    void reposition();

private:
    void showBoundNote();

    std::unique_ptr<BookDatabase> m_database;
    std::unique_ptr<RecordSet> m_recordset;
    TextBox *m_noteBox = nullptr;
    bool m_fillingNoteBox = false;
};
