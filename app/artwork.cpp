#include "app/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace telvanta::app {

using namespace Qt::StringLiterals;

namespace {

// A lattice tower standing on `base`, `height` high, with arcs of waves around its top.
void drawTower(QPainter &p, QPointF base, qreal height, const QColor &colour)
{
    const qreal half = height * 0.22;
    const QPointF top(base.x(), base.y() - height);
    QPen pen(colour, std::max<qreal>(1.0, height / 40));
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF left(base.x() - half, base.y());
    const QPointF right(base.x() + half, base.y());
    p.drawLine(left, top);
    p.drawLine(right, top);
    // Cross bracing in four bays.
    for (int i = 0; i < 4; ++i) {
        const qreal t0 = i / 4.0;
        const qreal t1 = (i + 1) / 4.0;
        const QPointF l0 = left + (top - left) * t0;
        const QPointF r0 = right + (top - right) * t0;
        const QPointF l1 = left + (top - left) * t1;
        const QPointF r1 = right + (top - right) * t1;
        p.drawLine(l0, r1);
        p.drawLine(r0, l1);
        p.drawLine(l1, r1);
    }
    // Waves.
    for (int i = 1; i <= 3; ++i) {
        const qreal r = height * 0.12 * i;
        const QRectF box(top.x() - r, top.y() - r, 2 * r, 2 * r);
        QColor c = colour;
        c.setAlphaF(1.0 - 0.25 * i);
        pen.setColor(c);
        p.setPen(pen);
        p.drawArc(box, 20 * 16, 50 * 16);
        p.drawArc(box, 110 * 16, 50 * 16);
    }
}

} // namespace

QImage drawSplash(const QString &version)
{
    QImage image(480, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(18, 58, 120));
    sky.setColorAt(1, QColor(40, 120, 190));
    p.fillRect(image.rect(), sky);
    // Hills and a cable line between two poles.
    QPainterPath hills;
    hills.moveTo(0, 250);
    hills.cubicTo(120, 215, 220, 270, 330, 240);
    hills.cubicTo(400, 222, 450, 235, 480, 230);
    hills.lineTo(480, 300);
    hills.lineTo(0, 300);
    p.fillPath(hills, QColor(22, 80, 70));
    p.setPen(QPen(QColor(230, 235, 240, 160), 1.5));
    p.drawLine(QPointF(250, 200), QPointF(250, 252));
    p.drawLine(QPointF(330, 192), QPointF(330, 242));
    QPainterPath cable;
    cable.moveTo(250, 204);
    cable.quadTo(290, 214, 330, 196);
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    drawTower(p, QPointF(390, 240), 170, QColor(235, 240, 250));

    p.setPen(Qt::white);
    QFont title(u"Sans Serif"_s, 34, QFont::Bold);
    p.setFont(title);
    p.drawText(QRectF(30, 50, 320, 60), Qt::AlignLeft | Qt::AlignVCenter, u"Telvanta"_s);
    QFont subject(u"Noto Sans CJK SC"_s, 15);
    p.setFont(subject);
    p.drawText(QRectF(32, 110, 320, 30), Qt::AlignLeft | Qt::AlignVCenter, u"通信建设工程概预算"_s);
    p.setPen(QColor(200, 220, 245));
    QFont small(u"Noto Sans CJK SC"_s, 9);
    p.setFont(small);
    p.drawText(QRectF(32, 142, 320, 20), Qt::AlignLeft | Qt::AlignVCenter,
               u"概算 · 预算 · 结算 · 决算   五表编制"_s);
    if (!version.isEmpty())
        p.drawText(QRectF(30, 270, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, version);
    return image;
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, size);
    ground.setColorAt(0, QColor(30, 90, 170));
    ground.setColorAt(1, QColor(18, 58, 120));
    p.setBrush(ground);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    drawTower(p, QPointF(size / 2.0, size * 0.88), size * 0.62, Qt::white);
    return image;
}

} // namespace telvanta::app
