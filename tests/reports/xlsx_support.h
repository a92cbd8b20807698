/*
 * Runs tests/reports/inspect_xlsx.py under python3 on a workbook, parses the JSON it prints and
 * builds an XlsxBook of XlsxSheet values, each holding XlsxCell values keyed by cell reference.
 * readXlsx is the only entry point. The structs are plain value holders whose small helpers tests
 * call afterwards to look up sheets, cells and row texts. A book whose ok is false carries an
 * error text and no sheets. Cell and row texts come back in fixed forms so that assertions can
 * compare them directly as strings.
 */
#pragma once

// Workbooks read back with openpyxl (tests/reports/inspect_xlsx.py), independently of the
// system's own reader: sheets, cells with their values, types, formats and borders, merged
// ranges and the page setup.

#include "tests/reports/pdf_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace telvanta::test {

// One cell as the script reports it. Keys missing from the JSON leave their defaults: empty
// strings, false and 0.
struct XlsxCell
{
    // Kept as the raw JSON value, so numbers stay doubles and text stays strings; isNumber() and
    // text() rely on that.
    QJsonValue value;
    QString type; // "s" text, "n" number
    QString format;
    QStringList border; // left, right, top, bottom: "thin", "medium" or ""
    bool bold = false;
    double size = 0;
    QString font;
    QString align;
    // Both the script's type tag and the JSON value must agree, so a numeric-looking string tagged
    // "n" does not count as a number.
    bool isNumber() const { return type == QStringLiteral("n") && value.isDouble(); }
    QString text() const
    {
        // Numbers are printed with six decimals, so 2.5 reads "2.500000"; expected values must be
        // written in that form.
        return value.isDouble() ? QString::number(value.toDouble(), 'f', 6) : value.toString();
    }
    bool boxed() const
    {
        for (const QString &b : border)
            if (b.isEmpty())
                return false;
        // The size check is needed because an empty or short border list passes the loop with no
        // empty entry but is not boxed.
        return border.size() == 4;
    }
};

struct XlsxSheet
{
    QString name;
    QHash<QString, XlsxCell> cells; // by reference "B3"
    QStringList merges;
    // Filled with the whole sheet object from the JSON, so page-setup keys are read from it by
    // name.
    QJsonObject page;
    QJsonObject widths;
    QList<int> hiddenRows;
    QList<int> rowBreaks;
    // Highest row number among the reported cells, and 0 for a sheet without cells.
    int rows = 0;

    // An unknown reference gives a default cell, whose text() is empty.
    XlsxCell cell(const QString &ref) const { return cells.value(ref); }
    QString text(const QString &ref) const { return cells.value(ref).text(); }
    // Every text of a row (1-based), joined without separators.
    QString rowText(int row) const
    {
        QString t;
        // Only the first 40 columns (A to AN) are scanned, so text further right is not joined.
        for (int c = 0; c < 40; ++c) {
            const QString ref = columnLetters(c) + QString::number(row);
            // Numeric cells are skipped; only string values are joined.
            if (cells.contains(ref) && cells.value(ref).value.isString())
                t += cells.value(ref).value.toString();
        }
        return t;
    }
    // Turns a 0-based column index into letters in bijective base 26: 0 gives "A", 25 gives "Z",
    // and 26 gives n=27, then 'A' with n=1, then 'A' again, so "AA".
    static QString columnLetters(int c)
    {
        QString name;
        for (int n = c + 1; n > 0; n = (n - 1) / 26)
            name.prepend(QChar(u'A' + (n - 1) % 26));
        return name;
    }
};

struct XlsxBook
{
    // Set only once the script exits with 0 and its output parses as JSON.
    bool ok = false;
    QString error;
    int active = 0;
    QList<XlsxSheet> sheets;

    QStringList sheetNames() const
    {
        QStringList names;
        for (const XlsxSheet &s : sheets)
            names << s.name;
        return names;
    }
    // Returns the first sheet with that name, or nullptr. The pointer is into sheets, so it is
    // only valid while the book lives and its list is unchanged.
    const XlsxSheet *sheet(const QString &name) const
    {
        for (const XlsxSheet &s : sheets)
            if (s.name == name)
                return &s;
        return nullptr;
    }
};

inline XlsxBook readXlsx(const QString &path)
{
    XlsxBook book;
    // Starts at -1, so unless runProgram stores an exit status of 0 the workbook is reported
    // unreadable.
    int code = -1;
    // The script path is fixed at compile time by joining TELVANTA_SOURCE_DIR with the relative
    // path.
    const QString out = runProgram(QStringLiteral("/usr/bin/python3"),
                                   {QStringLiteral(TELVANTA_SOURCE_DIR
                                                   "/tests/reports/inspect_xlsx.py"),
                                    path},
                                   &code);
    if (code != 0) {
        book.error = QStringLiteral("openpyxl could not read ") + path;
        return book;
    }
    QJsonParseError e{};
    // A top-level value that is not an object parses without error but gives an empty root, hence
    // an ok book with no sheets.
    const QJsonObject root = QJsonDocument::fromJson(out.toUtf8(), &e).object();
    if (e.error != QJsonParseError::NoError) {
        book.error = e.errorString();
        return book;
    }
    book.ok = true;
    book.active = root.value(QStringLiteral("active")).toInt();
    for (const QJsonValue &sv : root.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject so = sv.toObject();
        XlsxSheet s;
        s.name = so.value(QStringLiteral("name")).toString();
        for (const QJsonValue &cv : so.value(QStringLiteral("cells")).toArray()) {
            const QJsonObject co = cv.toObject();
            XlsxCell c;
            c.value = co.value(QStringLiteral("value"));
            c.type = co.value(QStringLiteral("type")).toString();
            c.format = co.value(QStringLiteral("format")).toString();
            for (const QJsonValue &b : co.value(QStringLiteral("border")).toArray())
                c.border << b.toString();
            c.bold = co.value(QStringLiteral("bold")).toBool();
            c.size = co.value(QStringLiteral("size")).toDouble();
            c.font = co.value(QStringLiteral("font")).toString();
            c.align = co.value(QStringLiteral("align")).toString();
            s.cells.insert(co.value(QStringLiteral("ref")).toString(), c);
            // Tracks the highest row seen, since cells arrive in no assumed order.
            s.rows = std::max(s.rows, co.value(QStringLiteral("row")).toInt());
        }
        for (const QJsonValue &m : so.value(QStringLiteral("merges")).toArray())
            s.merges << m.toString();
        for (const QJsonValue &r : so.value(QStringLiteral("hiddenRows")).toArray())
            s.hiddenRows << r.toInt();
        for (const QJsonValue &r : so.value(QStringLiteral("rowBreaks")).toArray())
            s.rowBreaks << r.toInt();
        s.widths = so.value(QStringLiteral("widths")).toObject();
        // The whole sheet object is kept, so page reads see every key the script wrote.
        s.page = so;
        book.sheets << s;
    }
    return book;
}

} // namespace telvanta::test
