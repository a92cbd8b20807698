/*
 * Shows one generated page of the attached report at a time as an image in a scroll area, and
 * prints or exports the generated document. start generates the report into m_doc, and every
 * change of page, zoom or size ends in render, which draws the current page through pageImage,
 * resizes the canvas, updates the counter label and emits pageChanged. Until setZoom is called the
 * zoom follows the view's width. print and exportPdf generate the report first when nothing is
 * generated yet.
 */
#include "reports/ui/report_viewer.h"

#include "base/shell.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

// Screen resolution at zoom 1: a page size in millimetres becomes pixels as mm / 25.4 * 96, so an
// A4 width of 210 mm is about 793.7 pixels at actual size.
constexpr double kScreenDpi = 96;

} // namespace

ReportViewer::ReportViewer(QWidget *parent)
    : QWidget(parent)
{
    // Strong focus lets the viewer receive the PageUp and PageDown keys handled in keyPressEvent.
    setObjectName(u"GRPrintViewer"_s);
    setFocusPolicy(Qt::StrongFocus);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(u"viewerTools"_s);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"pages"_s);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new QLabel(m_scroll);
    m_canvas->setObjectName(u"page"_s);
    m_scroll->setWidget(m_canvas);
    // The counter label is not put in the layout; it appears only once the PageCounter tool places
    // it in the toolbar.
    m_counter = new QLabel(this);
    m_counter->setObjectName(u"pageCounter"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_scroll, 1);
}

bool ReportViewer::start()
{
    // The old document is dropped first, so a failed generation leaves an empty view instead of
    // the previous report's pages.
    m_doc.reset();
    if (!m_report) {
        render();
        return false;
    }
    Result<ReportDocument> doc = m_report->generate();
    if (!doc) {
        render();
        return false;
    }
    m_doc = std::move(doc.value());
    // Keeps the current page when the new document still has it, else moves to its last page: on
    // page index 4 of a new 3-page document the view moves to index 2; max(0, …) keeps a document
    // without pages at index 0.
    m_page = std::clamp(m_page, 0, std::max(0, m_doc->pageCount() - 1));
    render();
    return true;
}

void ReportViewer::stop()
{
    // With no document, render draws an empty image and clears the counter.
    m_doc.reset();
    m_page = 0;
    render();
}

void ReportViewer::showPage(int index)
{
    // Out-of-range turns do nothing, and a request for the page already shown neither redraws nor
    // emits pageChanged.
    if (!m_doc || index < 0 || index >= m_doc->pageCount() || index == m_page)
        return;
    m_page = index;
    render();
}

void ReportViewer::setZoom(double zoom)
{
    m_fitWidth = false;
    // Zoom in and zoom out multiply or divide by 1.25, so from 1.0 the seventh zoom-in step (about
    // 4.77) is cut to 4.0.
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    render();
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a width-following view needs redrawing on resize; a fixed zoom keeps its image size.
    if (m_fitWidth && m_doc)
        render();
}

double ReportViewer::fitZoom(bool wholePage) const
{
    if (!m_doc)
        return m_zoom;
    const QSizeF mm = m_doc->pageSize();
    // 16 pixels are kept free around the page: a viewport 816 wide leaves 800, and an A4 page
    // 793.7 pixels wide gives 800 / 793.7 ≈ 1.008.
    const QSize room = m_scroll->viewport()->size() - QSize(16, 16);
    const double byWidth = room.width() / (mm.width() / 25.4 * kScreenDpi);
    const double byHeight = room.height() / (mm.height() / 25.4 * kScreenDpi);
    // For the whole page the smaller ratio is taken, so both width and height fit.
    return wholePage ? std::min(byWidth, byHeight) : byWidth;
}

QImage ReportViewer::pageImage() const
{
    if (!m_doc)
        return QImage();
    const double dpi = kScreenDpi * m_zoom;
    const QSizeF mm = m_doc->pageSize();
    QImage image(QSize(int(mm.width() / 25.4 * dpi), int(mm.height() / 25.4 * dpi)),
                 QImage::Format_RGB32);
    // The image records its resolution in dots per metre: 96 dpi at zoom 1 gives 3779.
    image.setDotsPerMeterX(int(dpi / 0.0254));
    image.setDotsPerMeterY(int(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    m_doc->paintPage(painter, m_page, dpi);
    return image;
}

void ReportViewer::render()
{
    if (m_fitWidth && m_doc)
        m_zoom = std::clamp(fitZoom(false), 0.25, 1.0);
    const QImage image = pageImage();
    m_canvas->setPixmap(QPixmap::fromImage(image));
    m_canvas->resize(image.size());
    const int count = pageCount();
    // The page is shown 1-based in both the counter and the signal; with no document the signal
    // carries (1, 0).
    m_counter->setText(count ? u"第 %1 页 共 %2 页"_s.arg(m_page + 1).arg(count) : QString());
    Q_EMIT pageChanged(m_page + 1, count);
}

void ReportViewer::clearToolbar()
{
    m_toolbar->clear();
}

void ReportViewer::addTool(int code)
{
    auto tool = [this, code](const QString &text, auto slot) {
        QAction *a = m_toolbar->addAction(text);
        // The object name carries the tool code, e.g. "tool54" for the next-page tool, so an
        // action can be found by its code.
        a->setObjectName(u"tool%1"_s.arg(code));
        connect(a, &QAction::triggered, this, slot);
    };
    switch (code) {
    case Separator:
        m_toolbar->addSeparator();
        break;
    case Print:
        tool(u"打印"_s, [this] { print(true); });
        break;
    case PrintNow:
        tool(u"直接打印"_s, [this] { print(false); });
        break;
    case ExportPdf:
        tool(u"导出PDF"_s, [this] { exportPdf(); });
        break;
    case FirstPage:
        tool(u"首页"_s, [this] { showPage(0); });
        break;
    case PreviousPage:
        tool(u"上页"_s, [this] { previousPage(); });
        break;
    case NextPage:
        tool(u"下页"_s, [this] { nextPage(); });
        break;
    case LastPage:
        tool(u"末页"_s, [this] { showPage(pageCount() - 1); });
        break;
    case PageCounter:
        // The one counter label created in the constructor is placed in the toolbar, not a new
        // one.
        m_toolbar->addWidget(m_counter);
        break;
    case ZoomIn:
        tool(u"放大"_s, [this] { setZoom(m_zoom * 1.25); });
        break;
    case ZoomOut:
        tool(u"缩小"_s, [this] { setZoom(m_zoom / 1.25); });
        break;
    case FitWidth:
        tool(u"页宽"_s, [this] { setZoom(fitZoom(false)); });
        break;
    case ActualSize:
        tool(u"实际大小"_s, [this] { setZoom(1.0); });
        break;
    case FitPage:
        tool(u"整页"_s, [this] { setZoom(fitZoom(true)); });
        break;
    case Refresh:
        tool(u"刷新"_s, [this] { refresh(); });
        break;
    default:
        break;
    }
}

void ReportViewer::refreshToolbar()
{
    m_toolbar->update();
}

bool ReportViewer::print(bool withDialog)
{
    // Prints the generated document; when none exists the report is generated first, and a failed
    // generation returns false.
    if (!m_doc && !start())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    // Full-page mode with the document's own page layout places the drawing relative to the paper
    // rather than the printer's printable area.
    printer.setFullPage(true);
    printer.setPageLayout(m_doc->pageLayout());
    printer.setDocName(m_doc->layout.title);
    if (withDialog) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(u"打印"_s);
        // Cancelling the dialog prints nothing and returns false.
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return printDocument(*m_doc, printer);
}

bool ReportViewer::exportPdf(QString path)
{
    if (!m_doc && !start())
        return false;
    if (path.isEmpty()) {
        const QString name = plainFileName(m_doc->layout.title, u"报表"_s) + u".pdf"_s;
        // The dialog starts inside the export folder, which is created first so it exists; without
        // a folder it starts with the bare file name.
        const QString start = m_exportFolder.isEmpty() ? name : QDir(m_exportFolder).filePath(name);
        if (!m_exportFolder.isEmpty())
            QDir().mkpath(m_exportFolder);
        path = QFileDialog::getSaveFileName(this, u"导出PDF文档"_s, start, u"PDF文档 (*.pdf)"_s);
        // Cancelling the file dialog returns false and emits nothing.
        if (path.isEmpty())
            return false;
    }
    if (!writePdf(*m_doc, path))
        return false;
    // Only a written file is announced; the message gives the file name and its folder with native
    // separators.
    Q_EMIT exported(
        u"已导出 %1 到 %2"_s.arg(QFileInfo(path).fileName(),
                                 QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    return true;
}

void ReportViewer::keyPressEvent(QKeyEvent *event)
{
    // Keys other than PageUp and PageDown go to the base class.
    if (event->key() == Qt::Key_PageUp)
        previousPage();
    else if (event->key() == Qt::Key_PageDown)
        nextPage();
    else
        QWidget::keyPressEvent(event);
}

} // namespace telvanta::reports
