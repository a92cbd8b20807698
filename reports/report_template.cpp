/*
 * Reads, writes and checks report templates, and fills in their {name} parameters. toJson leaves
 * out many optional fields when they hold their defaults. fromJson reads them back with those same
 * defaults, clamps the font size and row height, collapses blocks and border width to 1 or 2, and
 * runs validate before returning the template. load and save put a file around fromJson and
 * toJson. substitute and parameterNames share one pattern: a brace pair around one or more
 * characters that are not braces.
 */
#include "reports/report_template.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

// Built once on first use. A name cannot contain braces, so "{a{b}c}" matches only "{b}".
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

// Reverses alignName. Empty or unknown names give Left, which is ReportColumn's default.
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

// Writes only the keys that differ from the defaults. A line that is all defaults still becomes
// {}, so the number of lines survives a round trip.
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

// Missing keys read as "", 0 or false, which are TextLine's defaults. A value that is not an array
// gives no lines, and an entry that is not an object gives an empty line.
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

// The only non-empty formats that validate accepts.
const QStringList &numberFormats()
{
    static const QStringList formats{u"0"_s,     u"0.00"_s,     u"0.000"_s,
                                     u"#,##0"_s, u"#,##0.00"_s, u"#,##0.000"_s};
    return formats;
}

QString paperName(Paper paper)
{
    switch (paper) {
    case Paper::A3:
        return u"A3"_s;
    case Paper::B5:
        return u"B5"_s;
    case Paper::Custom:
        return u"custom"_s;
    case Paper::A4:
        break;
    }
    return u"A4"_s;
}

// Case-insensitive, so "a4" gives A4 and "Custom" gives Custom. Any other name gives nullopt, so
// fromJson can report it.
std::optional<Paper> paperOf(const QString &name)
{
    for (Paper p : {Paper::A4, Paper::A3, Paper::B5, Paper::Custom})
        if (paperName(p).compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

// Upright sizes in millimetres. The custom size is returned exactly as stored.
QSizeF ReportTemplate::paperSize() const
{
    switch (paper) {
    case Paper::A3:
        return {297, 420};
    case Paper::B5:
        return {176, 250}; // ISO B5
    case Paper::Custom:
        return customPaper;
    case Paper::A4:
        break;
    }
    return {210, 297};
}

Result<void> ReportTemplate::validate() const
{
    // Every refusal is an input error that names the JSON path of the field.
    auto refuse = [](const QString &field, const QString &why) {
        return Error{u"报表格式不正确：%1 %2"_s.arg(field, why), ErrorKind::Input};
    };
    const QSizeF paper_ = paperSize();
    // Only a custom paper is range-checked; each side must lie within 50–2000 mm.
    if (paper == Paper::Custom
        && (paper_.width() < 50 || paper_.height() < 50 || paper_.width() > 2000
            || paper_.height() > 2000))
        return refuse(u"page.size"_s, u"自定义纸张须在 50 至 2000 毫米之间"_s);
    // The isfinite test also catches NaN, which m < 0 lets through.
    for (double m : {margins.left(), margins.top(), margins.right(), margins.bottom()})
        if (m < 0 || !std::isfinite(m))
            return refuse(u"page.margins"_s, u"页边距不能为负"_s);
    const QSizeF page = pageSize();
    // At least 10 mm of printable width must remain. For example, on A4 landscape (297 wide), left
    // + right must stay below 287.
    if (margins.left() + margins.right() >= page.width() - 10)
        return refuse(u"page.margins"_s, u"左右页边距超出纸张宽度"_s);
    // Band heights count towards the height. The field named is headerHeight when either band
    // height is set, and margins otherwise.
    if (margins.top() + margins.bottom() + headerHeight + footerHeight >= page.height() - 10)
        return refuse(headerHeight + footerHeight > 0 ? u"page.headerHeight"_s : u"page.margins"_s,
                      u"上下页边距与页眉页脚超出纸张高度"_s);
    if (headerHeight < 0 || footerHeight < 0)
        return refuse(u"page.headerHeight"_s, u"页眉页脚高度不能为负"_s);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ReportColumn &c = columns.at(i);
        const QString at = u"columns[%1]"_s.arg(i + 1);
        // The negated comparison also rejects a NaN width.
        if (!(c.width > 0) || c.width > 500)
            return refuse(at + u".width"_s, u"列宽须在 0 至 500 毫米之间"_s);
        if (!c.format.isEmpty() && !numberFormats().contains(c.format))
            return refuse(at + u".format"_s, u"不认识的数据格式“%1”"_s.arg(c.format));
        if (c.fontSize < 0 || c.fontSize > 48)
            return refuse(at + u".fontSize"_s, u"字号须在 0 至 48 之间"_s);
    }
    // Applies only when columns are not fitted to the page. Two blocks count every width twice.
    // For example, A4 portrait with 15 + 15 mm margins leaves 180 mm, so ten 20 mm columns in two
    // blocks (400 mm) are refused.
    if (!fitToWidth) {
        double total = 0;
        for (const ReportColumn &c : columns)
            total += c.width * (blocks == 2 ? 2 : 1);
        if (total > page.width() - margins.left() - margins.right() + 0.01)
            return refuse(u"page.fitToWidth"_s, u"各列宽度之和超出可打印宽度"_s);
    }
    return {};
}

// The text before the first '|'. For "Cost|Total" the group is "Cost"; with no bar it is "".
QString ReportColumn::group() const
{
    const qsizetype bar = caption.indexOf(u'|');
    return bar < 0 ? QString() : caption.left(bar);
}

// Everything after the first bar, so "a|b|c" gives "b|c". Without a bar it is the whole caption.
QString ReportColumn::name() const
{
    const qsizetype bar = caption.indexOf(u'|');
    return bar < 0 ? caption : caption.mid(bar + 1);
}

// An empty group writes no bar, so group() reads back "".
void ReportColumn::setHeading(const QString &groupText, const QString &nameText)
{
    caption = groupText.isEmpty() ? nameText : groupText + u'|' + nameText;
}

// Text without '{' is returned unchanged. Unknown names become "" through QHash::value. Unmatched
// or empty braces such as "{a" or "{}" stay as written.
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

// Names appear once each, in order of first appearance: heading, then header, footer and body
// lines. Column captions are not scanned.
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
    // The margins array order (left, top, right, bottom) is the order fromJson passes to
    // QMarginsF.
    QJsonObject page{{u"orientation"_s, landscape ? u"landscape"_s : u"portrait"_s},
                     {u"margins"_s,
                      QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()}},
                     {u"fontSize"_s, fontSize},
                     {u"rowHeight"_s, rowHeight}};
    // A4 is left out; fromJson keeps A4 when the key is absent.
    if (paper != Paper::A4)
        page[u"paper"_s] = paperName(paper);
    // The size is written only for a custom paper, but fromJson reads any two-element size.
    if (paper == Paper::Custom)
        page[u"size"_s] = QJsonArray{customPaper.width(), customPaper.height()};
    if (headerHeight > 0)
        page[u"headerHeight"_s] = headerHeight;
    if (footerHeight > 0)
        page[u"footerHeight"_s] = footerHeight;
    if (!repeatHeader)
        page[u"repeatHeader"_s] = false;
    if (!fitToWidth)
        page[u"fitToWidth"_s] = false;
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
        if (c.fontSize > 0)
            o[u"fontSize"_s] = c.fontSize;
        if (c.bold)
            o[u"bold"_s] = true;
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
    // The query object is written only when a table is named.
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
    // A parse failure carries Qt's own error text.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return Error{u"报表格式不正确：%1"_s.arg(error.errorString())};
    if (!doc.isObject())
        return Error{u"报表格式不正确：不是报表文件"_s, ErrorKind::Input};
    const QJsonObject root = doc.object();
    // The format tag tells report files apart from other JSON objects.
    if (root[u"format"_s].toString() != u"telvanta-report"_s)
        return Error{u"不是报表文件"_s, ErrorKind::Input};
    ReportTemplate t;
    t.title = root[u"title"_s].toString();
    t.heading = root[u"heading"_s].toString();
    const QJsonObject page = root[u"page"_s].toObject();
    // A missing orientation, or any value other than "portrait", means landscape.
    t.landscape = page[u"orientation"_s].toString(u"landscape"_s) != u"portrait"_s;
    const QJsonArray m = page[u"margins"_s].toArray();
    // Margins are taken only from exactly four entries; otherwise the defaults 15, 12, 15, 12
    // stay.
    if (m.size() == 4)
        t.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    // An unknown paper name is an error rather than a silent A4.
    if (page.contains(u"paper"_s)) {
        const std::optional<Paper> paper = paperOf(page[u"paper"_s].toString());
        if (!paper)
            return Error{u"报表格式不正确：page.paper 不认识的纸张“%1”"_s.arg(
                             page[u"paper"_s].toString()),
                         ErrorKind::Input};
        t.paper = *paper;
    }
    const QJsonArray size = page[u"size"_s].toArray();
    if (size.size() == 2)
        t.customPaper = QSizeF(size[0].toDouble(), size[1].toDouble());
    t.headerHeight = page[u"headerHeight"_s].toDouble(0);
    t.footerHeight = page[u"footerHeight"_s].toDouble(0);
    t.repeatHeader = page[u"repeatHeader"_s].toBool(true);
    t.fitToWidth = page[u"fitToWidth"_s].toBool(true);
    // Out-of-range values are clamped, not refused. For example, fontSize 2 becomes 4, and
    // rowHeight 80 becomes 50.
    t.fontSize = std::clamp(page[u"fontSize"_s].toDouble(9), 4.0, 48.0);
    t.rowHeight = std::clamp(page[u"rowHeight"_s].toDouble(7), 3.0, 50.0);
    const QJsonObject query = root[u"query"_s].toObject();
    t.table = query[u"table"_s].toString();
    t.joinGcl = query[u"join"_s].toString() == u"gcl"_s;
    const QJsonArray order = query[u"order"_s].toArray();
    for (const QJsonValue &o : order)
        t.order << o.toString();
    const QString numbering = query[u"numbering"_s].toString();
    // A missing or unknown numbering counts every row.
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
        // A missing width gets the 20 mm default; validate later catches widths out of range.
        c.width = o[u"width"_s].toDouble(20);
        c.align = alignOf(o[u"align"_s].toString());
        c.format = o[u"format"_s].toString();
        c.blankZero = o[u"blankZero"_s].toBool();
        c.fontSize = o[u"fontSize"_s].toDouble(0);
        c.bold = o[u"bold"_s].toBool();
        t.columns << c;
    }
    // Any value other than 2 becomes 1, as for blocks below.
    t.borderWidth = root[u"borderWidth"_s].toInt(1) == 2 ? 2 : 1;
    t.columnNumbers = root[u"columnNumbers"_s].toBool();
    t.blocks = root[u"blocks"_s].toInt(1) == 2 ? 2 : 1;
    t.fillBlankRows = root[u"fillBlankRows"_s].toBool();
    const QJsonObject background = root[u"background"_s].toObject();
    t.background = background[u"file"_s].toString();
    t.showBackground = background[u"show"_s].toBool();
    // Runs last, once every field is set, so a template that fails its checks is never returned.
    if (Result<void> valid = t.validate(); !valid)
        return valid.failure();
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
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson()) < 0 || !file.commit())
        return Error{u"无法保存报表文件 %1"_s.arg(path)};
    return {};
}

} // namespace telvanta::reports
