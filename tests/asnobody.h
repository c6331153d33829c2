// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Root writes any file whatever its permissions; a reader does not. Run as root, a test of
// unwritable files becomes user nobody for the rest of its run, with a temporary folder that
// nobody can write: the given one when it can, else one made for it in the build folder
// beforehand. Returns why that failed (the test then skips), or an empty text.
QString becomeNobodyWhenRoot();
