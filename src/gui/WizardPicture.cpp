// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/WizardPicture.h"

#include "gui/ProductPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
// Both drawings use these colours: the tent alternates red and cream stripes, and the ball and
// arrow are gold.
const QColor kRed(0xe5, 0x39, 0x35);
const QColor kCream(0xff, 0xf4, 0xe0);
const QColor kGold(0xff, 0xc1, 0x07);

// Fans six triangular roof stripes from the top-centre apex down to eaves at 55% of the height. It
// then draws a cream wall inset 6% on each side, a red door 20% wide in the wall's lower 70%, and
// a gold ball just above the apex.
void drawTent(QPainter& painter, const QRectF& box)
{
    const QPointF apex(box.center().x(), box.top());
    const qreal eaves = box.top() + box.height() * 0.55;
    const int stripes = 6;
    for (int i = 0; i < stripes; ++i) {
        QPainterPath stripe;
        stripe.moveTo(apex);
        // At the eaves, stripe i spans i/6 to (i+1)/6 of the width. Even stripes are red and odd
        // ones cream.
        stripe.lineTo(box.left() + box.width() * i / stripes, eaves);
        stripe.lineTo(box.left() + box.width() * (i + 1) / stripes, eaves);
        stripe.closeSubpath();
        painter.setBrush(i % 2 ? kCream : kRed);
        painter.drawPath(stripe);
    }
    const qreal inset = box.width() * 0.06;
    painter.setBrush(kCream);
    painter.drawRect(QRectF(box.left() + inset, eaves, box.width() - 2 * inset, box.bottom() - eaves));
    painter.setBrush(kRed);
    const qreal door = box.width() * 0.2;
    painter.drawRect(QRectF(box.center().x() - door / 2, eaves + (box.bottom() - eaves) * 0.3, door,
                            (box.bottom() - eaves) * 0.7));
    painter.setBrush(kGold);
    painter.drawEllipse(QPointF(apex.x(), apex.y() - box.width() * 0.05), box.width() * 0.06,
                        box.width() * 0.06);
}

/// A gold arrow pointing down into an open tray.
void drawDownload(QPainter& painter, const QRectF& box)
{
    const qreal cx = box.center().x(), w = box.width(), h = box.height();
    QPainterPath arrow;
    // The shaft is 28% of the width and reaches 40% down. The head then widens to 60% and ends at
    // 72%, overlapping the tray sides that start at 66%.
    arrow.moveTo(cx - w * 0.14, box.top());
    arrow.lineTo(cx + w * 0.14, box.top());
    arrow.lineTo(cx + w * 0.14, box.top() + h * 0.40);
    arrow.lineTo(cx + w * 0.30, box.top() + h * 0.40);
    arrow.lineTo(cx, box.top() + h * 0.72);
    arrow.lineTo(cx - w * 0.30, box.top() + h * 0.40);
    arrow.lineTo(cx - w * 0.14, box.top() + h * 0.40);
    arrow.closeSubpath();
    painter.setBrush(kGold);
    painter.drawPath(arrow);

    // The stroke scales with the box but never thins below 2 px. Having no brush keeps the tray
    // open at the top.
    QPen tray(kCream, qMax(2.0, w * 0.06), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(tray);
    painter.setBrush(Qt::NoBrush);
    QPainterPath open;
    open.moveTo(box.left() + w * 0.08, box.top() + h * 0.66);
    open.lineTo(box.left() + w * 0.08, box.bottom());
    open.lineTo(box.right() - w * 0.08, box.bottom());
    open.lineTo(box.right() - w * 0.08, box.top() + h * 0.66);
    painter.drawPath(open);
    // Leaves no pen set, so fills drawn after this get no outline.
    painter.setPen(Qt::NoPen);
}
} // namespace

// Splits the height into bands over the shared product background: title 4–16%, tent 20–48%, arrow
// 54–80%, caption 85–95%.
QPixmap WizardPicture::render(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    const QRectF area(0, 0, w, h);

    ProductPicture::paintBackground(painter, area);

    drawTent(painter, QRectF(w * 0.14, h * 0.20, w * 0.72, h * 0.28));
    drawDownload(painter, QRectF(w * 0.22, h * 0.54, w * 0.56, h * 0.26));

    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // The title is 15% of the width but at least 10 px. A 200-wide picture gives 30 px; a 50-wide
    // one gives 10, since 7 is under the floor.
    font.setPixelSize(qMax(10, int(w * 0.15)));
    painter.setFont(font);
    painter.drawText(QRectF(0, h * 0.04, w, h * 0.12), Qt::AlignCenter, QStringLiteral("Vorlix Pro"));
    font.setBold(false);
    font.setPixelSize(qMax(9, int(w * 0.11)));
    painter.setFont(font);
    painter.drawText(QRectF(0, h * 0.85, w, h * 0.10), Qt::AlignCenter, QStringLiteral("Update"));
    return pixmap;
}
