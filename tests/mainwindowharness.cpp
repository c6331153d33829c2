// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindowharness.h"

#include "app/settings.h"
#include "ui/kit/datacontrol.h"
#include "ui/kit/textbox.h"

#include <QDir>
#include <QTest>
#include <QToolButton>

// Puts a main window over a fixture book in a temporary folder and lets tests read and press its
// controls. A test that needs a book calls writeBook before start, which creates the window; set,
// page and clickArrow look controls up in that window, so they need start to have run.
bool MainWindowHarness::writeBook(const QList<FixtureSection> &sections)
{
    return QDir().mkpath(dir.filePath("home/Vestorin")) && writeFixtureBook(bookPath(), sections);
}

bool MainWindowHarness::start()
{
    QDir().mkpath(dir.filePath("cwd"));
    InitFixedTables(state);
    LoadSettings(store, state);
    window = std::make_unique<frmMain>(
        state, seams(),
        CandidateRoots{dir.filePath("home"), dir.filePath("data"), dir.filePath("cwd")});
    window->setBookTool(bookTool);
    // On a refusal the window object stays, but is neither shown nor given the book.
    if (!window->Load())
        return false;
    window->show();
    window->openBook();
    return true;
}

RecordSet &MainWindowHarness::set() const
{
    return control<DataControl>("datMain")->recordset();
}

QString MainWindowHarness::page() const
{
    return control<TextBox>("txtMain")->text();
}

void MainWindowHarness::clickArrow(const char *name) const
{
    QTest::mouseClick(control<DataControl>("datMain")->findChild<QToolButton *>(name),
                      Qt::LeftButton);
}
