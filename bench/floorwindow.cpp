// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for start-up and memory: a bare Qt Widgets program that shows one main window
// holding a text in a plain text box, under the caption and the menu bar the program has.
//
// usage: bench_floorwindow TITLE TEXTFILE
#include "ui/main/mainmenu.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    QMainWindow window;
    auto *text = new QPlainTextEdit(&window);
    text->setPlainText(QString::fromUtf8(file.readAll()));
    window.setCentralWidget(text);
    buildMainMenu(window.menuBar());
    window.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    window.resize(1152, 720);
    window.show();
    return QApplication::exec();
}
