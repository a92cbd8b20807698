#pragma once

#include "base/result.h"
#include "reports/report_template.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

namespace telvanta::store {
class Database;
}

namespace telvanta::reports {

// One page of a generated report: its detail rows (a range of the document's rows), the blank
// rows that fill it and the parameter values as they stood when the page started.
struct ReportPage
{
    int firstRow = 0;
    int rowCount = 0;
    int blankRows = 0;
    QHash<QString, QString> parameters;
};

// A generated report: the rows read and their pages.
struct ReportDocument
{
    ReportTemplate layout;
    QList<QStringList> rows;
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
