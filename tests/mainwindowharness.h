// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/appstate.h"
#include "data/recordset.h"
#include "fixturebook.h"
#include "testseams.h"
#include "ui/main/frmmain.h"

#include <QAction>
#include <QTemporaryDir>

#include <memory>

// A main window over a fixture book in a temporary home folder, with recording seams.
struct MainWindowHarness : TestSeams
{
    QTemporaryDir dir;
    AppState state;
    std::unique_ptr<frmMain> window;
    // The book tool the window converts an Access book with.
    QString bookTool = QStringLiteral(ORSAVINE_BOOK_TOOL);

    QString bookPath() const { return dir.filePath("home/Vestorin/Vestorin.mdb"); }
    bool writeBook(const QList<FixtureSection> &sections);
    // Starts the window as the start sequence does; false when its Load refuses.
    bool start();

    template <typename T> T *control(const QString &name) const
    {
        T *found = window->findChild<T *>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    QAction *item(const QString &name) const { return control<QAction>(name); }
    RecordSet &set() const;
    int currentId() const { return set().field("ID").toInt(); }
    QString page() const;
    void clickArrow(const char *name) const;
};
