#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace telvanta::reports {

enum class Align { Left, Center, Right };

// One line of a band: texts at the left, centre and right of the page width, each of which may
// name report parameters as {name}. size 0 takes the template's font size.
struct TextLine
{
    QString left;
    QString center;
    QString right;
    double size = 0;
    bool bold = false;
    double spaceBefore = 0; // mm
};

// One column of the detail grid. caption "group|name" puts name under a group caption that
// spans the neighbouring columns of the same group. field is a column of the detail table, "#"
// the running number, "" an empty column.
struct ReportColumn
{
    QString caption;
    QString field;
    double width = 20; // mm; the columns are widened in proportion to fill the printable width
    Align align = Align::Left;
    QString format; // "" the text as stored; "0", "0.00", "0.000": a number with those decimals;
                    // "#,##0.00" (or "#,##0", "#,##0.000"): the same with thousands separators
    bool blankZero = false;
    double fontSize = 0; // pt; 0 takes the template's font size
    bool bold = false;

    // The caption's group ("" when it has none) and the column's own heading.
    QString group() const;
    QString name() const;
    // The caption of a heading under `group` ("" for none) named `name`.
    void setHeading(const QString &group, const QString &name);
};

// The paper a template prints on: a standard size, or a custom one in millimetres.
enum class Paper { A4, A3, B5, Custom };

// The number formats a column may carry.
const QStringList &numberFormats();

// Which rows the running number counts: every row, the ordinary rows (subsort 1) or the rows
// that name a material (材料编号 not empty).
enum class Numbering { All, Ordinary, Coded };

// A report template: what the files ".qvbb" and the stored templates of `bb`.`bg` hold, as JSON.
struct ReportTemplate
{
    QString title;
    QString heading; // printed above the header lines, with {parameters}
    Paper paper = Paper::A4;
    QSizeF customPaper{210, 297}; // mm, upright; the paper size when paper is Custom
    bool landscape = true;
    QMarginsF margins{15, 12, 15, 12}; // mm: left, top, right, bottom
    double headerHeight = 0;           // mm: the least height the header lines take
    double footerHeight = 0;           // mm: the least height the footer lines take
    bool repeatHeader = true;          // the column headings on every page (else the first only)
    bool fitToWidth = true; // the columns widened or narrowed to fill the printable width
    double fontSize = 9;    // pt
    double rowHeight = 7;   // mm
    // The detail query: one table of the project file, optionally joined with gcl, and its order.
    QString table;
    bool joinGcl = false;
    QStringList order;
    Numbering numbering = Numbering::All;
    QList<TextLine> header; // below the heading, above the grid, on every page
    QList<TextLine> footer; // below the grid, on every page
    QList<TextLine> body;   // a page without a grid (a cover) prints these lines
    QList<ReportColumn> columns;
    bool columnNumbers = false; // a row of column numbers (Ⅰ, Ⅱ, …) under the column headings
    int blocks = 1;             // 2: the grid printed twice side by side, the rows running on
                                // from the left block into the right one
    int borderWidth = 1;        // 1 or 2
    bool fillBlankRows = false; // blank rows fill the last page's grid
    QString background;         // picture file drawn behind each page
    bool showBackground = false;

    // The paper upright and as the template orients it, in millimetres.
    QSizeF paperSize() const;
    QSizeF pageSize() const { return landscape ? paperSize().transposed() : paperSize(); }
    // The checks that need no project file: the page (paper, margins, band heights), the
    // columns' widths, fonts and number formats. The message names the field at fault.
    Result<void> validate() const;

    // Every parameter name the bands name.
    QStringList parameterNames() const;
    bool hasGrid() const { return !columns.isEmpty(); }

    QByteArray toJson() const;
    static Result<ReportTemplate> fromJson(const QByteArray &json);
    static Result<ReportTemplate> load(const QString &path);
    Result<void> save(const QString &path) const;
};

// The {name} references of a text replaced by the parameters' values (unknown names: "").
QString substitute(const QString &text, const QHash<QString, QString> &parameters);

QString paperName(Paper paper);
// "A4", "A3", "B5", "custom"; nothing for another name.
std::optional<Paper> paperOf(const QString &name);

} // namespace telvanta::reports
