#include "reports/report_template.h"

#include <QFile>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression &parameterPattern()
{
    static const QRegularExpression pattern(u"\\{([^{}]+)\\}"_s);
    return pattern;
}

QString alignName(Align a)
{
    switch (a) {
    case Align::Center:
        return u"center"_s;
    case Align::Right:
        return u"right"_s;
    case Align::Left:
        break;
    }
    return u"left"_s;
}

Align alignOf(const QString &name)
{
    if (name == u"center"_s)
        return Align::Center;
    if (name == u"right"_s)
        return Align::Right;
    return Align::Left;
}

QString numberingName(Numbering n)
{
    switch (n) {
    case Numbering::Ordinary:
        return u"ordinary"_s;
    case Numbering::Coded:
        return u"coded"_s;
    case Numbering::All:
        break;
    }
    return u"all"_s;
}

QJsonArray linesToJson(const QList<TextLine> &lines)
{
    QJsonArray array;
    for (const TextLine &l : lines) {
        QJsonObject o;
        if (!l.left.isEmpty())
            o[u"left"_s] = l.left;
        if (!l.center.isEmpty())
            o[u"center"_s] = l.center;
        if (!l.right.isEmpty())
            o[u"right"_s] = l.right;
        if (l.size > 0)
            o[u"size"_s] = l.size;
        if (l.bold)
            o[u"bold"_s] = true;
        if (l.spaceBefore > 0)
            o[u"space"_s] = l.spaceBefore;
        array.append(o);
    }
    return array;
}

QList<TextLine> linesFromJson(const QJsonValue &value)
{
    QList<TextLine> lines;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        lines.append({o[u"left"_s].toString(), o[u"center"_s].toString(), o[u"right"_s].toString(),
                      o[u"size"_s].toDouble(), o[u"bold"_s].toBool(), o[u"space"_s].toDouble()});
    }
    return lines;
}

} // namespace

QString substitute(const QString &text, const QHash<QString, QString> &parameters)
{
    if (!text.contains(u'{'))
        return text;
    QString result;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = parameterPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result += text.mid(last, m.capturedStart() - last);
        result += parameters.value(m.captured(1));
        last = m.capturedEnd();
    }
    result += text.mid(last);
    return result;
}

QStringList ReportTemplate::parameterNames() const
{
    QStringList names;
    auto collect = [&names](const QString &text) {
        QRegularExpressionMatchIterator it = parameterPattern().globalMatch(text);
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            if (!names.contains(name))
                names << name;
        }
    };
    collect(heading);
    for (const QList<TextLine> *band : {&header, &footer, &body})
        for (const TextLine &l : *band) {
            collect(l.left);
            collect(l.center);
            collect(l.right);
        }
    return names;
}

QByteArray ReportTemplate::toJson() const
{
    QJsonObject page{{u"orientation"_s, landscape ? u"landscape"_s : u"portrait"_s},
                     {u"margins"_s,
                      QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()}},
                     {u"fontSize"_s, fontSize},
                     {u"rowHeight"_s, rowHeight}};
    QJsonArray order_;
    for (const QString &o : order)
        order_.append(o);
    QJsonObject query{{u"table"_s, table},
                      {u"order"_s, order_},
                      {u"numbering"_s, numberingName(numbering)}};
    if (joinGcl)
        query[u"join"_s] = u"gcl"_s;
    QJsonArray cols;
    for (const ReportColumn &c : columns) {
        QJsonObject o{{u"caption"_s, c.caption},
                      {u"field"_s, c.field},
                      {u"width"_s, c.width},
                      {u"align"_s, alignName(c.align)}};
        if (!c.format.isEmpty())
            o[u"format"_s] = c.format;
        if (c.blankZero)
            o[u"blankZero"_s] = true;
        cols.append(o);
    }
    QJsonObject root{{u"format"_s, u"telvanta-report"_s},
                     {u"version"_s, 1},
                     {u"title"_s, title},
                     {u"heading"_s, heading},
                     {u"page"_s, page},
                     {u"header"_s, linesToJson(header)},
                     {u"footer"_s, linesToJson(footer)},
                     {u"borderWidth"_s, borderWidth},
                     {u"columnNumbers"_s, columnNumbers},
                     {u"blocks"_s, blocks},
                     {u"fillBlankRows"_s, fillBlankRows}};
    if (!table.isEmpty())
        root[u"query"_s] = query;
    if (!columns.isEmpty())
        root[u"columns"_s] = cols;
    if (!body.isEmpty())
        root[u"body"_s] = linesToJson(body);
    if (!background.isEmpty())
        root[u"background"_s] = QJsonObject{{u"file"_s, background}, {u"show"_s, showBackground}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Result<ReportTemplate> ReportTemplate::fromJson(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return Error{u"报表格式不正确：%1"_s.arg(error.errorString())};
    const QJsonObject root = doc.object();
    if (root[u"format"_s].toString() != u"telvanta-report"_s)
        return Error{u"不是报表文件"_s};
    ReportTemplate t;
    t.title = root[u"title"_s].toString();
    t.heading = root[u"heading"_s].toString();
    const QJsonObject page = root[u"page"_s].toObject();
    t.landscape = page[u"orientation"_s].toString(u"landscape"_s) != u"portrait"_s;
    const QJsonArray m = page[u"margins"_s].toArray();
    if (m.size() == 4)
        t.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    t.fontSize = std::clamp(page[u"fontSize"_s].toDouble(9), 4.0, 48.0);
    t.rowHeight = std::clamp(page[u"rowHeight"_s].toDouble(7), 3.0, 50.0);
    const QJsonObject query = root[u"query"_s].toObject();
    t.table = query[u"table"_s].toString();
    t.joinGcl = query[u"join"_s].toString() == u"gcl"_s;
    const QJsonArray order = query[u"order"_s].toArray();
    for (const QJsonValue &o : order)
        t.order << o.toString();
    const QString numbering = query[u"numbering"_s].toString();
    t.numbering = numbering == u"ordinary"_s ? Numbering::Ordinary
                  : numbering == u"coded"_s  ? Numbering::Coded
                                             : Numbering::All;
    t.header = linesFromJson(root[u"header"_s]);
    t.footer = linesFromJson(root[u"footer"_s]);
    t.body = linesFromJson(root[u"body"_s]);
    const QJsonArray cols = root[u"columns"_s].toArray();
    for (const QJsonValue &v : cols) {
        const QJsonObject o = v.toObject();
        ReportColumn c;
        c.caption = o[u"caption"_s].toString();
        c.field = o[u"field"_s].toString();
        c.width = std::clamp(o[u"width"_s].toDouble(20), 1.0, 500.0);
        c.align = alignOf(o[u"align"_s].toString());
        c.format = o[u"format"_s].toString();
        c.blankZero = o[u"blankZero"_s].toBool();
        t.columns << c;
    }
    t.borderWidth = root[u"borderWidth"_s].toInt(1) == 2 ? 2 : 1;
    t.columnNumbers = root[u"columnNumbers"_s].toBool();
    t.blocks = root[u"blocks"_s].toInt(1) == 2 ? 2 : 1;
    t.fillBlankRows = root[u"fillBlankRows"_s].toBool();
    const QJsonObject background = root[u"background"_s].toObject();
    t.background = background[u"file"_s].toString();
    t.showBackground = background[u"show"_s].toBool();
    return t;
}

Result<ReportTemplate> ReportTemplate::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{u"无法打开报表文件 %1"_s.arg(path)};
    return fromJson(file.readAll());
}

Result<void> ReportTemplate::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson()) < 0 || !file.commit())
        return Error{u"无法保存报表文件 %1"_s.arg(path)};
    return {};
}

} // namespace telvanta::reports
