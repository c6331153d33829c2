// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// Where the main window's pieces sit, in twips: the frames relative to the client area,
// txtMain, cmdBar and txtNote relative to famPage.
struct MainLayout
{
    QRect famTextToLookFor, famMove, famQuery, famGoTo, famPage, txtMain, cmdBar, txtNote;

    bool operator==(const MainLayout &) const = default;
};

struct MainLayoutInput
{
    QRect client;   // in twips; left and top are normally 0
    int noteHeight; // DisplaySettings.NoteHeight
    bool viewNote;  // DisplaySettings.ViewNote
};

// The geometry the window is built with, before its first layout.
MainLayout initialMainLayout();

// Lays the window out step by step from `current`. A step that would give a negative width or
// height is skipped, so that dimension keeps its value and the later steps work with it.
MainLayout computeMainLayout(const MainLayout &current, const MainLayoutInput &input);
