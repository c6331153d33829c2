// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/frmsplash.h"

#include "app/titles.h"
#include "ui/kit/twips.h"
#include "ui/kit/centerform.h"
#include "ui/kit/contrast.h"
#include "ui/kit/formcontrols.h"
#include "ui/main/firstwindowfonts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <cmath>

namespace {

// An open book under soft rays, on the white its palette fills; the title label lies over its
// lower part.
class SplashPicture : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints back to front: rays, cover, pages with their lines, then the ornament. All but the
    // ornament is placed from the foot of the spine, with y growing downwards, so negative offsets
    // go up the page.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Drawn in the pixels of the design font, and as much larger as the form is.
        const double grown = twips::fontScale();
        p.scale(grown, grown);
        // The painter is already scaled, so the size is divided by the same factor to give the
        // width and height in design units.
        const double w = width() / grown;
        const double h = height() / grown;

        const QPointF spine(w / 2, 46);
        const double pageWidth = 52;
        const double pageHeight = 28;

        p.setPen(QPen(QColor(0xF7, 0xE3, 0xA8), 1.5, Qt::SolidLine, Qt::RoundCap));
        const QPointF rayCentre = spine - QPointF(0, pageHeight / 2);
        for (int ray = 0; ray <= 8; ++ray) {
            // Nine rays fan from 200 to 340 degrees in steps of 17.5. With y pointing down, 270 is
            // straight up, which is ray 4: 200 + 4 * 17.5.
            const double angle = qDegreesToRadians(200.0 + ray * 17.5);
            const QPointF direction(std::cos(angle), std::sin(angle));
            p.drawLine(rayCentre + direction * (pageHeight * 0.7),
                       rayCentre + direction * (pageHeight * 0.7 + 9));
        }

        // The cover reaches 5 beyond the pages on each side and lower at the foot, but its top
        // edge lies below theirs, so it shows only at the sides and bottom.
        QPainterPath cover;
        cover.moveTo(spine + QPointF(0, 4));
        cover.cubicTo(spine + QPointF(-20, -2), spine + QPointF(-40, -2),
                      spine + QPointF(-pageWidth - 5, 2));
        cover.lineTo(spine + QPointF(-pageWidth - 5, -pageHeight + 3));
        cover.lineTo(spine + QPointF(pageWidth + 5, -pageHeight + 3));
        cover.lineTo(spine + QPointF(pageWidth + 5, 2));
        cover.cubicTo(spine + QPointF(40, -2), spine + QPointF(20, -2), spine + QPointF(0, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xA9, 0xC4, 0xE3));
        p.drawPath(cover);

        p.setPen(QPen(QColor(0xC9, 0xAE, 0x8A), 1));
        p.setBrush(QColor(0xFF, 0xF6, 0xE6));
        // One outline serves both pages: side is -1 for the left and 1 for the right and mirrors
        // each x offset about the spine.
        for (const int side : {-1, 1}) {
            QPainterPath page;
            page.moveTo(spine);
            page.cubicTo(spine + QPointF(side * 18, -6), spine + QPointF(side * 36, -6),
                         spine + QPointF(side * pageWidth, -2));
            page.lineTo(spine + QPointF(side * pageWidth, -pageHeight - 2));
            page.cubicTo(spine + QPointF(side * 36, -pageHeight - 6),
                         spine + QPointF(side * 18, -pageHeight - 6),
                         spine + QPointF(0, -pageHeight));
            page.closeSubpath();
            p.drawPath(page);

            // Keeps the clip and the line colour to this page; otherwise the second page would be
            // drawn inside the first one's clip and vanish.
            p.save();
            p.setClipPath(page);
            p.setPen(QPen(QColor(0xDD, 0xCC, 0xB4), 1));
            // Gives four lines, at -23, -18.5, -14 and -9.5; the next value is exactly -5 and ends
            // the loop.
            for (double y = -pageHeight + 5; y < -5; y += 4.5)
                p.drawLine(spine + QPointF(side * 7, y - 2),
                           spine + QPointF(side * (pageWidth - 6), y));
            p.restore();
        }

        // A small ornament under the title.
        const QPointF ornament(w / 2, h - 12);
        p.setPen(QPen(QColor(0xF4, 0xC4, 0xC4), 1));
        p.drawLine(ornament - QPointF(60, 0), ornament - QPointF(6, 0));
        p.drawLine(ornament + QPointF(6, 0), ornament + QPointF(60, 0));
        p.setBrush(QColor(0xF4, 0xC4, 0xC4));
        // The diamond reaches 3 from the centre and the lines stop at 6, leaving a gap of 3 on
        // either side.
        p.drawPolygon(QPolygonF({ornament + QPointF(0, -3), ornament + QPointF(3, 0),
                                 ornament + QPointF(0, 3), ornament + QPointF(-3, 0)}));
    }
};

} // namespace

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(twips::toPixels(QSize(4635, 1815)));

    picSplash = new SplashPicture(this);
    // Leaves a border of 105 twips at the left, top and right, and 120 below.
    placeControl(picSplash, QStringLiteral("picSplash"), QRect(105, 105, 4425, 1590));
    QPalette white = picSplash->palette();
    white.setColor(QPalette::Window, Qt::white);
    picSplash->setPalette(white);
    // A child widget does not fill its background by itself; without this the white set above
    // would not be painted under the picture.
    picSplash->setAutoFillBackground(true);

    // A child of the picture, so its position counts from the picture's corner and it is painted
    // over the book.
    lblTitle = new QLabel(picSplash);
    placeControl(lblTitle, QStringLiteral("lblTitle"), QRect(105, 525, 4215, 960));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFont(splashTitleFont());
    QPalette palette = lblTitle->palette();
    palette.setColor(QPalette::WindowText, readableOn(QColor(0xFF, 0x80, 0x80), Qt::white));
    lblTitle->setPalette(palette);
    // Left unfilled so that the book shows through around the letters.
    lblTitle->setAutoFillBackground(false);

    CenterForm(this);
    lblTitle->setText(programTitle());
}
