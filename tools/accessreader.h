// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// One table as read: its column names and its rows in the file's order. A NULL field is a
// null QVariant; whole numbers are qlonglong, floating ones double, Yes/No bool, text and
// memo QString, OLE and binary QByteArray; dates ("2021-12-02 00:00:00"), money, decimals
// and GUIDs come as the text libmdb gives them.
struct AccessTable
{
    QStringList columns;
    QList<QVariantList> rows;
};

// An Access database (Jet 3, Jet 4 or ACE) opened for reading with libmdb; the file is never
// written. Errors are worded for the reader, as "it has no table tblMain". A build without
// libmdb opens none, and says how to convert the file elsewhere.
class AccessFile
{
public:
    static std::unique_ptr<AccessFile> open(const QString &path, QString *error);
    ~AccessFile();

    // The user tables, in catalogue order.
    QStringList tableNames() const;
    // The table named `name`, matched without regard to case. False with `error` when there
    // is none or it cannot be read whole.
    bool readTable(const QString &name, AccessTable &table, QString *error);

private:
    struct Handle;
    explicit AccessFile(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> m_handle;
};
