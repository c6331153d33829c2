// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fontfamily.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(ORSAVINE_PLAIN_PLATFORM)

#include <fontconfig/fontconfig.h>

// Asks fontconfig for the installed faces whose family matches the name, and takes one or more as
// a yes. FcFontList only lists matches, where FcFontMatch would offer the nearest substitute.
bool fontFamilyInstalled(const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcObjectSet *wanted = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *faces = FcFontList(nullptr, pattern, wanted);
    const bool installed = faces && faces->nfont > 0;
    if (faces)
        FcFontSetDestroy(faces);
    // The pattern, object set and font set belong to the caller, so each is destroyed here.
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return installed;
}

#else

#include <QFontDatabase>

bool fontFamilyInstalled(const QString &family)
{
    return QFontDatabase::hasFamily(family);
}

#endif
