// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// Colours are 24-bit values with red in the low byte, then green, then blue.
struct DisplaySettings
{
    QString FontName = QStringLiteral("Times New Roman");
    qint16 FontSize = 12;
    qint16 FontBold = 0;
    qint16 FontItalic = 0;
    qint16 ParagraphsPerPage = 1;
    qint32 ForeColor = 16777215;
    qint32 BackColor = 16711680;
    qint16 NoteHeight = 500;
    bool ViewNote = true;

    bool operator==(const DisplaySettings &) const = default;
};
