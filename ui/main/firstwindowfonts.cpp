// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/firstwindowfonts.h"

#include "platform/fontfamily.h"
#include "ui/kit/displayfont.h"
#include "ui/kit/formcontrols.h"
#include "ui/kit/twips.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>

QFont frameFont(QFont base)
{
    base.setPointSizeF(twips::fontPoints(8));
    return base;
}

QFont numeralsFont()
{
    QFont font = narrowFont(8);
    // Numerals need no other face for a missing character, and the start looks for none.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QFont splashTitleFont()
{
    // Where no face of that name is installed, it stands for the face the windows' controls
    // load anyway, rather than one a font search would load for the title alone.
    const QString family = QStringLiteral("MS Sans Serif");
    if (QFont::substitutes(family).isEmpty() && !fontFamilyInstalled(family))
        QFont::insertSubstitution(family, QFontInfo(QApplication::font()).family());
    QFont font(family);
    font.setPointSizeF(twips::fontPoints(18));
    // The title's letters are in any face: the start looks for no other to fill in.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void loadFirstWindowFonts(const DisplaySettings &settings)
{
    const QFont program = QApplication::font();
    for (const QFont &font : {program, frameFont(program), numeralsFont(), splashTitleFont(),
                              displayFont(settings, program)})
        static_cast<void>(QFontMetrics(font).height());
}
