// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

// The printed page: the page text, a blank line and "Orsavine p." with the page number of the
// page's first section (`page`, which may be NULL).
QString pagePrintText(const QString &pageText, const QVariant &page);

// The exported page: the window caption, the page text and the page number as printed, then
// the note when it is longer than one character, and a final line end. Every line ends with
// CR LF.
QString pageExportText(const QString &caption, const QString &pageText, const QVariant &page,
                       const QString &note);

// Why the page cannot be `done` ("printed", "exported", ...) while part of its text could not
// be read: its place holds a notice, not the book's text.
QString pageUnreadMessage(const QString &done);
