/*
 * Writes a Workbook model to an .xlsx file through libxlsxwriter. writeWorkbook checks the target,
 * writes every sheet into a temporary file in the target's folder, and renames it over the target
 * only when the library reported no error, so a failed export leaves any earlier file as it was.
 * Sheets get unique names from sheetName, and writeSheet emits each sheet strictly row by row
 * because the workbook runs in constant-memory mode. One Formats cache serves all sheets of the
 * workbook, so equal cell styles map to a single library format.
 */
#include "reports/workbook_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <vector>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

// The libxlsxwriter formats of one workbook, one per distinct style.
class Formats
{
public:
    // The formats made here belong to the workbook and are freed when it closes, so a Formats
    // object must not be used after workbook_close.
    explicit Formats(lxw_workbook *book)
        : m_book(book)
    {
    }

    lxw_format *of(const CellStyle &s)
    {
        // The default style maps to no format, so plain cells are written without one and
        // writeSheet skips a plain empty cell.
        if (s == CellStyle{})
            return nullptr;
        // Equal styles share one format: a hundred cells with the same bordered style add a single
        // format to the workbook.
        const auto found = m_formats.constFind(s);
        if (found != m_formats.cend())
            return *found;
        lxw_format *f = workbook_add_format(m_book);
        if (!s.fontName.isEmpty())
            format_set_font_name(f, s.fontName.toUtf8().constData());
        if (s.fontSize > 0)
            format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        // General sets nothing and leaves the spreadsheet's own alignment.
        switch (s.hAlign) {
        case CellStyle::HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case CellStyle::HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case CellStyle::HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        case CellStyle::HAlign::General:
            break;
        }
        switch (s.vAlign) {
        case CellStyle::VAlign::Center:
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            break;
        case CellStyle::VAlign::Top:
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            break;
        case CellStyle::VAlign::Bottom:
            // Bottom is the spreadsheet's default vertical alignment, so nothing is set.
            break;
        }
        if (s.wrap)
            format_set_text_wrap(f);
        const auto line = [](CellStyle::Line l) -> uint8_t {
            switch (l) {
            case CellStyle::Line::Thin:
                return LXW_BORDER_THIN;
            case CellStyle::Line::Medium:
                return LXW_BORDER_MEDIUM;
            case CellStyle::Line::None:
                break;
            }
            return LXW_BORDER_NONE;
        };
        // All four sides are set on every new format; None and any unlisted line map to
        // LXW_BORDER_NONE.
        format_set_left(f, line(s.left));
        format_set_right(f, line(s.right));
        format_set_top(f, line(s.top));
        format_set_bottom(f, line(s.bottom));
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        m_formats.insert(s, f);
        return f;
    }

private:
    lxw_workbook *m_book;
    QHash<CellStyle, lxw_format *> m_formats;
};

// The library's message text for an error code, used in writeWorkbook's error.
QString errorText(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// Writes one sheet row by row, as the constant-memory mode asks: a row's height and cells, then
// the merged ranges that end on it (a range is recorded on its last row; its first cell was
// written with its own row).
lxw_error writeSheet(lxw_worksheet *ws, const Sheet &sheet, Formats &formats)
{
    // check keeps the first error but lets writing go on, so one failed call does not stop the
    // rest of the sheet; the caller receives that first error.
    lxw_error failed = LXW_NO_ERROR;
    const auto check = [&failed](lxw_error e) {
        if (e != LXW_NO_ERROR && failed == LXW_NO_ERROR)
            failed = e;
    };
    QList<int> widths = sheet.columnWidths.keys();
    std::sort(widths.begin(), widths.end());
    // Column widths are set in ascending column order.
    for (int c : widths)
        check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), sheet.columnWidths.value(c),
                                   nullptr));
    const PageSetup &page = sheet.page;
    if (page.landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    worksheet_set_paper(ws, uint8_t(page.paperSize));
    // Fitting to pages is asked for only when at least one of the two counts is set; a zero in the
    // other leaves that direction unlimited.
    if (page.fitWidth > 0 || page.fitHeight > 0)
        worksheet_fit_to_pages(ws, uint16_t(page.fitWidth), uint16_t(page.fitHeight));
    // Title rows repeat only for a valid range: first 0 and last 2 repeat the top three rows on
    // every printed page, and a negative first means none.
    if (page.repeatFirst >= 0 && page.repeatLast >= page.repeatFirst)
        check(worksheet_repeat_rows(ws, lxw_row_t(page.repeatFirst), lxw_row_t(page.repeatLast)));
    worksheet_set_margins(ws, page.marginLeft, page.marginRight, page.marginTop, page.marginBottom);
    if (page.centerHorizontally)
        worksheet_center_horizontally(ws);
    std::vector<lxw_row_t> breaks;
    // Row 0 and negative breaks are dropped; the rest are sorted and deduplicated, and a 0 is
    // appended because the library reads the list up to a terminating zero: {12, 0, 30, 12}
    // becomes {12, 30, 0}.
    for (int r : sheet.rowBreaks)
        if (r > 0)
            breaks.push_back(lxw_row_t(r));
    if (!breaks.empty()) {
        std::sort(breaks.begin(), breaks.end());
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
        breaks.push_back(0);
        check(worksheet_set_h_pagebreaks(ws, breaks.data()));
    }

    QMultiHash<int, CellRange> mergesEnding;
    // The row count is raised to cover the last row of any merge, any row with a height and any
    // hidden row, so these rows are visited even past the last row with cells.
    int rows = sheet.rowCount();
    for (const CellRange &m : sheet.merges) {
        mergesEnding.insert(m.lastRow, m);
        rows = std::max(rows, m.lastRow + 1);
    }
    for (auto it = sheet.rowHeights.cbegin(); it != sheet.rowHeights.cend(); ++it)
        rows = std::max(rows, it.key() + 1);
    for (int r : sheet.hiddenRows)
        rows = std::max(rows, r + 1);

    for (int r = 0; r < rows; ++r) {
        const bool hidden = sheet.hiddenRows.contains(r);
        // Row options are written only for rows that are hidden or have their own height; a hidden
        // row without a height keeps the default height.
        if (hidden || sheet.rowHeights.contains(r)) {
            lxw_row_col_options options{};
            options.hidden = hidden ? 1 : 0;
            check(worksheet_set_row_opt(ws, lxw_row_t(r),
                                        sheet.rowHeights.value(r, LXW_DEF_ROW_HEIGHT), nullptr,
                                        &options));
        }
        const QList<Cell> &cells = sheet.row(r);
        for (int c = 0; c < cells.size(); ++c) {
            const Cell &cell = cells.at(c);
            lxw_format *format = formats.of(sheet.style(cell.style));
            const QVariant &v = cell.value;
            // Only Double values become numbers; other types, integers included, are written as
            // their text, and an empty value gets a blank cell only when it has a format, so its
            // borders still show.
            if (v.typeId() == QMetaType::Double)
                check(worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), format));
            else if (v.isValid() && !v.toString().isEmpty())
                check(worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c),
                                             v.toString().toUtf8().constData(), format));
            else if (format)
                check(worksheet_write_blank(ws, lxw_row_t(r), lxw_col_t(c), format));
        }
        for (const CellRange &m : mergesEnding.values(r)) {
            // A single-cell range merges nothing and is skipped.
            if (m.firstRow == m.lastRow && m.firstColumn == m.lastColumn)
                continue;
            const Cell &first = sheet.cell(m.firstRow, m.firstColumn);
            lxw_format *format = formats.of(sheet.style(first.style));
            // A number in the first cell is passed to the merge as empty text, so the merge does
            // not put the number's text into the cell.
            const bool number = first.value.typeId() == QMetaType::Double;
            check(worksheet_merge_range(
                ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn), lxw_row_t(m.lastRow),
                lxw_col_t(m.lastColumn),
                number ? "" : sheet.text(m.firstRow, m.firstColumn).toUtf8().constData(), format));
            // The range writes its first cell as text; a number is written again on its row.
            if (number && m.firstRow == r)
                check(worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(m.firstColumn),
                                             first.value.toDouble(), format));
        }
    }
    return failed;
}

} // namespace

bool isOpenElsewhere(const QString &path)
{
    // For "budget.xlsx" the checks look for ".~lock.budget.xlsx#", "~$budget.xlsx" and
    // "~$dget.xlsx"; a name of two characters or fewer skips the last check.
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    const QString name = info.fileName();
    // LibreOffice's lock file, and the owner files of the Office programs.
    return dir.exists(u".~lock."_s + name + u'#') || dir.exists(u"~$"_s + name)
           || (name.size() > 2 && dir.exists(u"~$"_s + name.mid(2)));
}

QString sheetName(const QString &wanted, const QStringList &taken)
{
    // Characters that sheet names cannot hold are replaced by an underscore.
    QString name = wanted.trimmed();
    for (QChar &c : name)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    // Apostrophes at either end are stripped; a name left empty becomes "Sheet".
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    if (name.isEmpty())
        name = u"Sheet"_s;
    // Sheet names hold at most 31 characters.
    name = name.left(31);
    const auto isTaken = [&taken](const QString &n) {
        return std::any_of(taken.cbegin(), taken.cend(), [&n](const QString &t) {
            return t.compare(n, Qt::CaseInsensitive) == 0;
        });
    };
    QString candidate = name;
    // Names compare case-insensitively and the suffix counts from 2, with the name cut so the
    // whole stays within 31: a second "表一" becomes "表一 (2)", and a 31-character name is cut to 27
    // characters before " (2)".
    for (int n = 2; isTaken(candidate); ++n) {
        const QString suffix = u" (%1)"_s.arg(n);
        candidate = name.left(31 - suffix.size()) + suffix;
    }
    return candidate;
}

Result<void> writeWorkbook(const Workbook &book, const QString &path)
{
    const QFileInfo target(path);
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    // Each check returns before any file is created, with the path in native form in the message.
    if (book.sheets.isEmpty())
        return Error{u"没有可写入 %1 的工作表"_s.arg(shown), ErrorKind::Input};
    if (isOpenElsewhere(path))
        return Error{u"文件 %1 正在被其他程序使用，请关闭后再导出"_s.arg(shown), ErrorKind::Input};
    if (target.exists() && (!target.isFile() || !target.isWritable()))
        return Error{u"文件 %1 不可写入"_s.arg(shown), ErrorKind::Input};
    if (!target.absoluteDir().exists())
        return Error{u"文件夹 %1 不存在"_s.arg(QDir::toNativeSeparators(target.absolutePath())),
                     ErrorKind::Input};
    // The workbook is written beside its target and renamed over it when it is complete.
    QTemporaryFile temp(target.absoluteDir().filePath(u"."_s + target.fileName() + u".XXXXXX"_s));
    if (!temp.open())
        return Error{u"无法在 %1 写入文件"_s.arg(QDir::toNativeSeparators(target.absolutePath())),
                     ErrorKind::Input};
    temp.close();
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    // Constant-memory mode keeps row data in scratch files under the system temp folder; scratch
    // and tempName are locals that stay alive until after workbook_close.
    QByteArray scratch = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratch.data();
    lxw_workbook *wb = workbook_new_opt(tempName.constData(), &options);
    if (!wb)
        return Error{u"无法建立工作簿 %1"_s.arg(shown)};
    Formats formats(wb);
    QStringList names;
    lxw_error failed = LXW_NO_ERROR;
    for (int i = 0; i < book.sheets.size(); ++i) {
        const Sheet &sheet = book.sheets.at(i);
        // Each name is checked against the names already given, so two sheets named alike get
        // distinct names.
        const QString name = sheetName(sheet.name, names);
        names << name;
        lxw_worksheet *ws = workbook_add_worksheet(wb, name.toUtf8().constData());
        if (!ws) {
            failed = LXW_ERROR_MEMORY_MALLOC_FAILED;
            break;
        }
        // Only the sheet whose index equals activeSheet is activated; an index matching no sheet
        // activates none here.
        if (i == book.activeSheet)
            worksheet_activate(ws);
        // The first sheet that fails stops the loop; later sheets are not written.
        if (lxw_error e = writeSheet(ws, sheet, formats); e != LXW_NO_ERROR) {
            failed = e;
            break;
        }
    }
    // The workbook is closed even after a failure, which releases the library's workbook; the
    // close's own error counts only when nothing failed before.
    const lxw_error closed = workbook_close(wb);
    if (failed == LXW_NO_ERROR)
        failed = closed;
    if (failed != LXW_NO_ERROR)
        return Error{u"无法写入工作簿 %1：%2"_s.arg(shown, errorText(failed))};
    // The target is replaced only after a complete write; on every earlier return the
    // QTemporaryFile removes its file when it goes out of scope.
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return Error{u"无法替换文件 %1"_s.arg(shown), ErrorKind::Input};
    // After the rename the temporary name no longer exists, so automatic removal is switched off.
    temp.setAutoRemove(false);
    return {};
}

} // namespace telvanta::reports
