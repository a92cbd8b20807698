#pragma once

#include "reports/report.h"

#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QToolBar;

namespace telvanta::reports {

// The print viewer: shows the pages of the report attached to it, one at a time, with zoom,
// page turning, printing and export. Its toolbar is built from tool codes (addTool), as the
// budget window asks for them; starting the viewer generates the report (Initialize, pages).
class ReportViewer : public QWidget
{
    Q_OBJECT
public:
    // The tool codes: 1 a separator, 2 print with the dialog, 3 print at once, 5 export to PDF,
    // 50 first page, 53 previous page, 54 next page, 55 last page, 56 the page counter,
    // 60 zoom in, 61 zoom out, 14 page width, 15 actual size, 16 whole page, 17 refresh.
    // Other codes add nothing.
    enum Tool {
        Separator = 1,
        Print = 2,
        PrintNow = 3,
        ExportPdf = 5,
        FirstPage = 50,
        PreviousPage = 53,
        NextPage = 54,
        LastPage = 55,
        PageCounter = 56,
        ZoomIn = 60,
        ZoomOut = 61,
        FitWidth = 14,
        ActualSize = 15,
        FitPage = 16,
        Refresh = 17
    };

    explicit ReportViewer(QWidget *parent = nullptr);

    void attach(Report *report) { m_report = report; }
    Report *report() const { return m_report; }
    // Generates the report and shows its first page; false (and an empty view) when it fails.
    bool start();
    void stop();
    void refresh() { start(); }
    void previousPage() { showPage(m_page - 1); }
    void nextPage() { showPage(m_page + 1); }
    void showPage(int index);

    void clearToolbar();
    void addTool(int code);
    void refreshToolbar();

    int currentPage() const { return m_page; }
    int pageCount() const { return m_doc ? m_doc->pageCount() : 0; }
    double zoom() const { return m_zoom; }
    // Sets the zoom (1 = actual size); the page no longer follows the view's width.
    void setZoom(double zoom);
    const std::optional<ReportDocument> &document() const { return m_doc; }
    // The page shown, as drawn on the screen.
    QImage pageImage() const;

    // Prints the generated report: with the print dialog, or at once on the default printer.
    bool print(bool withDialog);
    // Exports to PDF: asks for the file when path is empty, starting in the export folder.
    // Says what was written (exported).
    bool exportPdf(QString path = {});
    // The folder the PDF dialog starts in (the program folder's 导出报表).
    void setExportFolder(const QString &folder) { m_exportFolder = folder; }

Q_SIGNALS:
    void pageChanged(int page, int count);
    // A report was exported: what and where, for the status bar.
    void exported(const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    double fitZoom(bool wholePage) const;

    Report *m_report = nullptr;
    std::optional<ReportDocument> m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_fitWidth = true; // until a zoom is chosen, the page fits the view's width (at most actual size)
    QToolBar *m_toolbar = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    QString m_exportFolder;
};

} // namespace telvanta::reports
