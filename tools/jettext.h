// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

// How an Access file stores its text: Jet 3 in the Windows-1252 code page, Jet 4 and ACE as
// UTF-16LE, optionally "compressed" (a FF FE mark, then runs of one-byte characters and of
// two-byte characters, each 00 byte switching between them).
enum class JetText { CodePage1252, Unicode };

// The text of a stored text or memo value, every character kept.
QString decodeJetText(QByteArrayView stored, JetText encoding);
