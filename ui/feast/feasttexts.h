// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/fixedtables.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// An item of the Feast list: "Splendor (March 21)".
QString feastItemText(const FeastEntry &feast);

// The question asked when fewer sections hold the theme than were asked for.
QString fewerWritingsQuestion(int found, int requested);

// A line of the selection list: numeral filled to 10 characters, page, the start of the body.
QString feastListLine(const QVariant &roman, const QVariant &page, const QVariant &body);

// One writing of the Feast document: heading, numeral and body, citation; CR LF between
// lines and none at the end.
QString feastEntryText(const QString &communityName, const QString &feastItem,
                       const QVariant &roman, const QVariant &body, const QVariant &page);

// Why the writings picked cannot be taken yet: the text of section `roman` could not be read.
QString feastUnreadMessage(const QVariant &roman);

// The whole Feast document: every entry followed by the page-break marker between empty lines.
QString feastDocumentText(const QStringList &entries);
