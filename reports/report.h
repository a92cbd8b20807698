#pragma once

#include "base/result.h"
#include "reports/report_data.h"
#include "reports/report_template.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>

class QPagedPaintDevice;
class QPainter;

namespace telvanta::store {
class Database;
}

namespace telvanta::reports {

// One page of a generated report: its detail rows (a range of the document's rows), the blank
// rows that fill it and the parameter values as they stood when the page started. A template of
// two blocks prints the first leftRows of the page's rows in the left block, the rest in the
// right one.
struct ReportPage
{
    int firstRow = 0;
    int rowCount = 0;
    int blankRows = 0;
    int leftRows = 0;     // two blocks: the rows of the left block
    int rowsPerBlock = 0; // two blocks: the rows a block holds
    QHash<QString, QString> parameters;
};

// A cell of the column headings: its row (from 0) and column (within one block) and how many
// rows and columns it spans.
struct HeaderCell
{
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    QString text;
};

// The cells of a template's column headings. A column whose caption is "group|name" puts name
// under group; neighbouring columns of the same group share its cell, and neighbouring names
// that are the same share theirs (小型建筑工程费|（元）, 需要安装的设备费|（元）: one "（元）"
// under both). A caption without a group spans both rows. With column numbers, the last row
// holds Ⅰ, Ⅱ, … one per column.
QList<HeaderCell> headerCells(const ReportTemplate &t);
// How many rows the column headings take: 1 or 2, and one more for the column numbers.
int headerRows(const ReportTemplate &t);
// The number of the n-th column (from 0) as the national forms print it: Ⅰ … Ⅻ, then 13, 14 ….
QString columnNumber(int n);

// How the rows of a table are laid out on pages of `capacity` rows: the ranges [first, end) of
// each page. A heading never ends a page, the closing lines never stand on a page without a
// line above them, and no page is empty (a table without rows gives one page without rows).
QList<std::pair<int, int>> paginate(const QList<RowKind> &kinds, int capacity);

// A generated report: the rows read (as printed, with their values and kinds) and their pages.
struct ReportDocument
{
    ReportTemplate layout;
    QList<QStringList> rows;
    QList<QVariantList> values;
    QList<RowKind> kinds;
    QList<ReportPage> pages;

    int pageCount() const { return int(pages.size()); }
    // The page size in millimetres (A4, as the template orients it).
    QSizeF pageSize() const;
    QPageLayout pageLayout() const;
    // Draws page `index` with painter on a device of `dpi` dots per inch, the page's top left
    // corner at the painter's origin.
    void paintPage(QPainter &painter, int index, double dpi) const;
};

// The report object: one template loaded at a time, its data source (a project file and a
// single project), its parameters, and the generation that raises Initialize before it reads
// any row and PageStart as each page is laid out.
class Report : public QObject
{
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);

    Result<void> loadFromFile(const QString &path);
    Result<void> loadFromBinary(const QByteArray &data);
    Result<void> saveToFile(const QString &path) const;
    QByteArray saveToBinary() const;
    bool isLoaded() const { return m_loaded; }
    const ReportTemplate &reportTemplate() const { return m_template; }
    void setReportTemplate(const ReportTemplate &t);

    QString title() const { return m_template.title; }
    void setTitle(const QString &title) { m_template.title = title; }
    void setBorderWidth(int width) { m_template.borderWidth = width == 2 ? 2 : 1; }
    void setFillBlankRows(bool on) { m_template.fillBlankRows = on; }
    void setBackground(const QString &file, bool show);

    // The data source: the project file's connection and the single project whose rows print.
    void setDataSource(store::Database *db, const QString &projectNo);
    store::Database *connection() const { return m_db; }
    QString projectNo() const { return m_projectNo; }
    // The detail statement as it runs (or the reason the template is refused).
    QString queryText() const;

    void clearParameters() { m_parameters.clear(); }
    void addParameter(const QString &name) { m_parameters.insert(name, QString()); }
    void setParameter(const QString &name, const QString &value) { m_parameters[name] = value; }
    QString parameter(const QString &name) const { return m_parameters.value(name); }
    const QHash<QString, QString> &parameters() const { return m_parameters; }

    // Generates the report: Initialize, the detail rows, the pages (PageStart for each).
    Result<ReportDocument> generate();
    // Generates and writes a PDF file.
    Result<void> exportPdf(const QString &path);

Q_SIGNALS:
    void initialize();
    void pageStart(int page);

private:
    ReportTemplate m_template;
    bool m_loaded = false;
    store::Database *m_db = nullptr;
    QString m_projectNo;
    QHash<QString, QString> m_parameters;
};

// Prints every page of the document on a paged device (a PDF writer, a printer); false when
// the device cannot be painted on.
bool printDocument(const ReportDocument &doc, QPagedPaintDevice &device);
// Writes the document to a PDF file.
Result<void> writePdf(const ReportDocument &doc, const QString &path);
// Writes documents one after the other into one PDF file, each page in its own orientation.
Result<void> writePdf(const QList<ReportDocument> &docs, const QString &path,
                      const QString &title = {});

// QPdfWriter gives each glyph of its ToUnicode maps the lowest code point the font maps to it;
// the CJK fonts map the Kangxi radicals to the glyphs of common ideographs (⼯ for 工, ⻚ for
// 页), so text searched or copied from the PDF would be wrong. Rewrites those entries of the
// maps in place (the same length, so nothing else of the file moves).
void repairTextMaps(QByteArray &pdf);

// The font the reports are drawn in: an embedded CJK serif face, with a Latin face for
// letters and digits where one is installed.
QString reportFontFamily();
QFont reportFont();

} // namespace telvanta::reports
