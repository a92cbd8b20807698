#include "library/formula_pictures.h"

#include "store/database.h"
#include "store/transaction.h"
#include "store/tsv.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

constexpr int Width = 240;
constexpr int Height = 160;

// Draws a dimension label centred at a point.
void label(QPainter &p, QPointF at, const QString &text)
{
    if (text.isEmpty())
        return;
    const QRectF box(at.x() - 30, at.y() - 10, 60, 20);
    p.save();
    p.setPen(QColor(0, 0, 160));
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}

// A dimension line with arrow ends between two points, labelled in the middle.
void dimension(QPainter &p, QPointF a, QPointF b, const QString &text, QPointF offset)
{
    p.save();
    p.setPen(QPen(QColor(0, 0, 160), 1, Qt::DashLine));
    p.drawLine(a + offset, b + offset);
    p.restore();
    label(p, (a + b) / 2 + offset * 2, text);
}

} // namespace

QByteArray drawFormulaPicture(const QString &shape)
{
    const QStringList parts = shape.simplified().split(u' ', Qt::SkipEmptyParts);
    const QString kind = parts.value(0);
    const auto var = [&](int i) { return parts.value(i + 1); };

    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(230, 236, 245));

    const QPointF c(Width / 2.0, Height / 2.0);
    if (kind == u"circle"_s || kind == u"cylinder"_s || kind == u"pipe"_s) {
        p.drawEllipse(c, 50, 50);
        p.drawLine(c, c + QPointF(50, 0));
        label(p, c + QPointF(25, -10), var(0));
        if (kind != u"circle"_s)
            label(p, QPointF(c.x(), Height - 12),
                  var(1) + (var(2).isEmpty() ? QString() : u" × "_s + var(2)));
    } else if (kind == u"ring"_s) {
        p.drawEllipse(c, 60, 60);
        p.setBrush(Qt::white);
        p.drawEllipse(c, 30, 30);
        p.drawLine(c, c + QPointF(60, 0));
        label(p, c + QPointF(45, -10), var(0));
        label(p, c + QPointF(15, 12), var(1));
    } else if (kind == u"sector"_s) {
        const QRectF r(c.x() - 60, c.y() - 50, 120, 120);
        p.drawPie(r, 30 * 16, 100 * 16);
        label(p, c + QPointF(35, 0), var(0));
        label(p, c + QPointF(0, -20), var(1) + u"°"_s);
    } else if (kind == u"triangle"_s) {
        const QPolygonF tri{{40, 130}, {200, 130}, {110, 30}};
        p.drawPolygon(tri);
        p.drawLine(QPointF(110, 30), QPointF(110, 130));
        label(p, {120, 145}, var(0));
        label(p, {125, 80}, var(1));
    } else if (kind == u"trapezoid"_s || kind == u"trench"_s || kind == u"backfill"_s
               || kind == u"trench-slope"_s) {
        // Cross-section: wide top, narrow bottom.
        const QPolygonF section{{40, 30}, {200, 30}, {160, 130}, {80, 130}};
        p.drawPolygon(section);
        if (kind == u"trench-slope"_s) {
            label(p, {120, 145}, var(0));
            label(p, {215, 80}, var(1));
            label(p, {190, 60}, u"1:"_s + var(2));
        } else {
            label(p, {120, 18}, var(0));
            label(p, {120, 145}, var(1));
            label(p, {215, 80}, var(2));
            if (kind == u"backfill"_s)
                label(p, {120, 85}, var(3));
        }
    } else if (kind == u"pit"_s) {
        p.drawRect(QRectF(40, 25, 160, 110));
        p.drawRect(QRectF(80, 55, 80, 50));
        for (const auto &[a, b] : {std::pair{QPointF(40, 25), QPointF(80, 55)},
                                   {QPointF(200, 25), QPointF(160, 55)},
                                   {QPointF(40, 135), QPointF(80, 105)},
                                   {QPointF(200, 135), QPointF(160, 105)}})
            p.drawLine(a, b);
        label(p, {120, 14}, var(0));
        label(p, {22, 80}, var(1));
        label(p, {120, 66}, var(2));
        label(p, {120, 92}, var(3));
        label(p, {220, 80}, var(4));
    } else if (kind == u"road"_s) {
        p.drawRect(QRectF(30, 50, 180, 60));
        p.setBrush(QColor(200, 210, 225));
        p.drawRect(QRectF(30, 70, 180, 20));
        dimension(p, {30, 50}, {210, 50}, var(2), {0, -8});
        label(p, {120, 80}, var(0));
        label(p, {222, 60}, var(1));
    } else if (kind == u"line"_s) {
        p.drawRect(QRectF(20, 60, 30, 40));
        p.drawRect(QRectF(190, 60, 30, 40));
        p.drawLine(QPointF(35, 80), QPointF(205, 80));
        dimension(p, {35, 60}, {205, 60}, var(0), {0, -12});
        label(p, {120, 125}, var(1));
    } else if (kind == u"encasement"_s) {
        p.drawRect(QRectF(50, 30, 140, 100));
        p.setBrush(Qt::white);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(85 + i * 35, 80), 13, 13);
        label(p, {120, 18}, var(0));
        label(p, {205, 80}, var(1));
        label(p, {120, 112}, var(2) + u" × "_s + var(3));
    } else {
        // rect, box and anything else: a rectangle with its sides marked.
        p.drawRect(QRectF(50, 35, 140, 90));
        label(p, {120, 140}, var(0));
        label(p, {212, 80}, var(1));
        if (!var(2).isEmpty())
            label(p, {120, 80}, var(2));
    }
    p.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

Result<int> drawFormulaPictures(store::Database &library, const QString &gsTable)
{
    Result<store::TsvTable> table = store::readTsv(gsTable);
    if (!table)
        return Error{table.error()};
    const qsizetype nameColumn = table->header.indexOf(u"gsmc"_s);
    const qsizetype shapeColumn = table->header.indexOf(u"#shape"_s);
    if (nameColumn < 0 || shapeColumn < 0)
        return 0;
    store::Transaction tx(library);
    int drawn = 0;
    for (const QStringList &row : table->rows) {
        const QString shape = row.at(shapeColumn);
        if (shape.isEmpty())
            continue;
        if (library.exec(u"UPDATE gs SET pic=? WHERE gsmc=?"_s,
                         {drawFormulaPicture(shape), row.at(nameColumn)}))
            ++drawn;
    }
    if (!tx.commit())
        return Error{u"cannot store the formula pictures"_s};
    return drawn;
}

} // namespace telvanta::library
