/*
 * Drives the report pane: a two-row tool bar over a tree of the project's report list, and one
 * Report object shared by the viewer, printing, both exports and the designer. loadbb fills the
 * tree from reportEntries. loadview loads a chosen entry's template into the Report for either the
 * single project or the construction project and restarts the viewer. Each load raises
 * Report::initialize, where the 粗框 and 空行 toggles, the background and the bound parameters are
 * applied. pageStart numbers pages from pageno, which every batch resets to 1 and which keeps
 * counting across the reports of a batch.
 */
#include "reports/ui/frmview.h"

#include "base/prompt.h"
#include "base/shell.h"
#include "budget/budget_document.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "reports/report_list.h"
#include "reports/report_sheet.h"
#include "reports/ui/frmbbsj.h"
#include "reports/ui/frmnew.h"
#include "reports/ui/report_viewer.h"
#include "reports/workbook_writer.h"
#include "store/process_state.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

namespace {

// Per-node data: the entry name used for loading, whether the node is a folder (folders are never
// loaded or checked), and the entry's syid.
constexpr int kNameRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kSyidRole = Qt::UserRole + 2;

} // namespace

Frmview::Frmview(budget::BudgetDocument &doc, ReportViewer *viewer, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_viewer(viewer)
    , m_report(new Report(this))
{
    setObjectName(u"Frmview"_s);
    // The tools sit in two rows so that the narrow bar shows every one of them.
    m_tools = new QWidget(this);
    m_tools->setObjectName(u"viewTools"_s);
    auto *grid = new QGridLayout(m_tools);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    struct ToolDef
    {
        QString name;
        QString text;
        QString tip;
        bool checkable;
    };
    const QList<ToolDef> tools{
        {u"butprint"_s, u"打印"_s, u"报表打印输出"_s, false},
        {u"butexcel"_s, u"EXCEL"_s, u"批量导出EXCEL"_s, false},
        {u"butset"_s, u"设计"_s, u"报表格式设计"_s, false},
        {u"butnew"_s, u"新建"_s, u"新建报表"_s, false},
        {u"butopen"_s, u"属性"_s, u"打开报表"_s, false},
        {u"butsave"_s, u"另存"_s, u"另存为报表"_s, false},
        {u"butbold"_s, u"粗框"_s, u"报表边框加粗"_s, true},
        {u"butblank"_s, u"空行"_s, u"报表自动加空行"_s, true},
    };
    for (const ToolDef &t : tools) {
        auto *a = new QAction(t.text, m_tools);
        a->setObjectName(t.name);
        a->setToolTip(t.tip);
        a->setCheckable(t.checkable);
        auto *button = new QToolButton(m_tools);
        button->setDefaultAction(a);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button's index picks its grid cell, four to a row. The eight tools take rows 0 and
        // 1; for example index 5 (另存) lands in row 1, column 1.
        const int index = int(grid->count());
        grid->addWidget(button, index / 4, index % 4);
    }
    connect(tool(u"butprint"_s), &QAction::triggered, this, &Frmview::batchPrint);
    connect(tool(u"butexcel"_s), &QAction::triggered, this, [this] { dcexcel(u"EXCEL"_s); });
    connect(tool(u"butset"_s), &QAction::triggered, this, &Frmview::openDesigner);
    connect(tool(u"butnew"_s), &QAction::triggered, this, &Frmview::newEntry);
    connect(tool(u"butopen"_s), &QAction::triggered, this, &Frmview::openEntry);
    connect(tool(u"butsave"_s), &QAction::triggered, this, &Frmview::saveAs);
    // Toggling 粗框 or 空行 reloads the selected report, so initialize applies the new border width or
    // blank-row setting. With a folder or nothing selected, loadview does nothing.
    for (const QString &name : {u"butbold"_s, u"butblank"_s})
        connect(tool(name), &QAction::toggled, this, [this] {
            pageno = 1;
            loadview(selectedReport());
        });

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"tree"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(10);
    m_tree->setIconSize(QSize(12, 12));
    // Enter (or a double click) shows a report again.
    const auto choose = [this](QTreeWidgetItem *item) {
        if (item->data(0, kFolderRole).toBool())
            return;
        pageno = 1;
        loadview(item->data(0, kNameRole).toString());
    };
    connect(m_tree, &QTreeWidget::itemActivated, this, choose);
    // Moving the highlight with the keyboard shows that report too: what is highlighted is
    // what the viewer shows (loadbb's first selection waits until the group is opened).
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this, choose](QTreeWidgetItem *item) {
        // m_filling keeps loadbb's clear and its own selection from loading a report. A hidden or
        // absent viewer skips the load too.
        if (item && !m_filling && m_viewer && m_viewer->isVisible())
            choose(item);
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_tools);
    layout->addWidget(m_tree, 1);

    connect(m_report, &Report::initialize, this, &Frmview::initialize);
    // The page counter runs on through the reports of a batch; 总页 carries it to the template.
    connect(m_report, &Report::pageStart, this, [this](int) {
        // The current pageno is published before it advances. After 32767 it wraps to 1.
        m_report->setParameter(u"总页"_s, QString::number(pageno));
        pageno = pageno >= 32767 ? 1 : pageno + 1;
    });
    if (m_viewer) {
        m_viewer->attach(m_report);
        m_viewer->setExportFolder(m_doc.state().folder().path(u"导出报表"_s));
    }
}

Frmview::~Frmview() = default;

QAction *Frmview::tool(const QString &name) const
{
    return m_tools->findChild<QAction *>(name);
}

void Frmview::loadbb()
{
    // An empty list leaves the tree and m_construction as they were.
    const QList<ReportEntry> entries = reportEntries(m_doc.state().projconn);
    if (entries.isEmpty())
        return;
    m_filling = true;
    m_tree->clear();
    m_filling = false;
    m_construction.clear();
    // last[k] holds the latest node at level k+1, so levels run 1 to 4. A node hangs under the
    // nearest earlier node of a lower level: a level 3 node after a level 1 node, with no level 2
    // between them, goes under that level 1 node. Level 1 nodes are top level.
    QList<QTreeWidgetItem *> last(4, nullptr);
    for (const ReportEntry &e : entries) {
        if (e.construction)
            m_construction.insert(e.name);
        const int level = e.level();
        QTreeWidgetItem *parent = nullptr;
        for (int l = level - 2; l >= 0 && !parent; --l)
            parent = last.at(l);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, e.name);
        item->setData(0, kNameRole, e.name);
        item->setData(0, kFolderRole, e.folder);
        item->setData(0, kSyidRole, e.syid);
        item->setToolTip(0, e.note.isEmpty() ? e.path : e.note);
        // A folder, a report with its own template, a report of a template file.
        item->setIcon(0, style()->standardIcon(e.folder   ? QStyle::SP_DirIcon
                                               : e.stored ? QStyle::SP_FileDialogDetailedView
                                                          : QStyle::SP_FileIcon));
        if (!e.folder)
            item->setCheckState(0, Qt::Unchecked);
        // Deeper slots are cleared so that later, deeper nodes cannot attach to a branch this node
        // has closed.
        last[level - 1] = item;
        for (int l = level; l < 4; ++l)
            last[l] = nullptr;
    }
    m_tree->expandAll();
    // The row below the first top-level node is selected, or the first node when there is nothing
    // below it. m_filling keeps this from loading, so the viewer waits until a report is chosen.
    QTreeWidgetItem *first = m_tree->topLevelItem(0);
    QTreeWidgetItem *second = first ? m_tree->itemBelow(first) : nullptr;
    m_filling = true;
    m_tree->setCurrentItem(second ? second : first);
    m_filling = false;
}

QString Frmview::selectedReport() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || item->data(0, kFolderRole).toBool())
        return QString();
    return item->data(0, kNameRole).toString();
}

void Frmview::showSelected()
{
    pageno = 1;
    loadview(selectedReport());
}

bool Frmview::loadview(const QString &name, bool show)
{
    // Nothing is loaded without a name or an open project database. The result is then false, as
    // it is when loadEntry fails.
    if (name.isEmpty() || !m_doc.state().projconn.isOpen())
        return false;
    // A report of the construction project carries its number, not the single project's.
    store::Database &db = m_doc.state().projconn;
    const QString number = m_construction.contains(name) ? constructionProject(db)
                                                         : m_doc.curprojno;
    if (!loadEntry(*m_report, db, m_doc.state().folder(), name, number))
        return false; // the viewer keeps what it showed
    if (m_viewer) {
        // stop followed by start restarts the viewer on the freshly loaded report. With show
        // false, as when printing or exporting, the viewer stays stopped.
        m_viewer->stop();
        if (show)
            m_viewer->start();
    }
    return true;
}

void Frmview::initialize()
{
    store::ProcessState &state = m_doc.state();
    // Runs inside each load. The border width is 2 while 粗框 is ticked and 1 otherwise.
    m_report->setBorderWidth(tool(u"butbold"_s)->isChecked() ? 2 : 1);
    m_report->setFillBlankRows(tool(u"butblank"_s)->isChecked());
    const QString background = state.folder().path(u"报表背景.bmp"_s);
    if (QFileInfo::exists(background))
        m_report->setBackground(background, true);
    // 总页 is read before bindReport and written back after it, so the page number set at pageStart
    // survives the binding; an empty value becomes "0".
    const QString total = m_report->parameter(u"总页"_s);
    // The construction project has no variables of its own: its first single project's serve.
    QString variables = m_doc.curprojno;
    if (variables == constructionProject(state.projconn))
        variables = singleProjects(state.projconn).value(0, variables);
    bindReport(*m_report, state.projconn, &state.libconn, variables, state.unitName);
    m_report->setParameter(u"总页"_s, total.isEmpty() ? u"0"_s : total);
}

QList<QTreeWidgetItem *> Frmview::checkedReports() const
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (!(*it)->data(0, kFolderRole).toBool() && (*it)->checkState(0) == Qt::Checked)
            items << *it;
    return items;
}

void Frmview::setChecked(const QString &name, bool checked)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kNameRole).toString() == name && !(*it)->data(0, kFolderRole).toBool())
            (*it)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool Frmview::hasCheckedReports() const
{
    return !checkedReports().isEmpty();
}

// With Scope::OfShown, checked reports of the other kind of project are skipped. Showing a single
// project skips the construction reports, and showing the construction project skips the rest. The
// result is true when at least one print call succeeded.
bool Frmview::printChecked(bool restartPages, Scope scope)
{
    if (restartPages)
        pageno = 1;
    bool printed = false;
    const bool constructionShown = m_doc.curprojno == constructionProject(m_doc.state().projconn);
    for (QTreeWidgetItem *item : checkedReports()) {
        const QString name = item->data(0, kNameRole).toString();
        if (scope == Scope::OfShown && m_construction.contains(name) != constructionShown)
            continue;
        if (!loadview(name, false) || !m_viewer)
            continue;
        // print is called before ||, so every remaining report is still printed after one has
        // succeeded.
        printed = m_viewer->print(false) || printed;
    }
    return printed;
}

void Frmview::batchPrint()
{
    // When no checked report was printed, the report already shown is printed through print(true).
    if (!printChecked(true) && m_viewer)
        m_viewer->print(true);
}

// Works only when nothing is checked, and then returns true. Each report node is tried, in tree
// order, against the rules in order, and the first rule whose words occur in its text checks it. A
// firstOnly rule checks only its first match, such as the first 封面. Once used, it is passed over,
// and later rules may still match that node.
bool Frmview::preselect()
{
    if (!checkedReports().isEmpty())
        return false;
    struct Rule
    {
        QStringList words;
        bool firstOnly;
    };
    const QList<Rule> rules{{{u"封面"_s}, true},
                            {{u"表一"_s}, false},
                            {{u"表二"_s}, false},
                            {{u"表三"_s}, false},
                            {{u"国内主要材料表"_s, u"表四甲（主要材料）"_s, u"表四甲(主要材料)"_s},
                             false},
                            {{u"工程其他费用"_s, u"表五甲"_s}, true}};
    QList<bool> used(rules.size(), false);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        if (item->data(0, kFolderRole).toBool())
            continue;
        const QString text = item->text(0);
        for (int r = 0; r < rules.size(); ++r) {
            const Rule &rule = rules.at(r);
            const bool matches = std::any_of(rule.words.cbegin(), rule.words.cend(),
                                             [&](const QString &w) { return text.contains(w); });
            if (!matches || (rule.firstOnly && used.at(r)))
                continue;
            used[r] = true;
            item->setCheckState(0, Qt::Checked);
            break;
        }
    }
    return true;
}

// "EXCEL" goes to one joined workbook. Any other kind writes one PDF per checked report. With none
// checked, the shown report, if one is loaded, goes to the viewer's own PDF export.
QStringList Frmview::dcexcel(const QString &kind)
{
    const QList<QTreeWidgetItem *> checked = checkedReports();
    if (kind == u"EXCEL"_s)
        return exportWorkbook(checked);
    QStringList written;
    if (checked.isEmpty()) {
        if (m_viewer && m_report->isLoaded())
            m_viewer->exportPdf();
        return written;
    }
    // Each single project's batch has a folder of its own; only its own earlier files go.
    const ExportBatch batch(m_doc.state().folder().path(u"导出报表"_s), m_doc.gcpath,
                            m_doc.curprojno, m_doc.gcname);
    // prepare readies the batch folder for pdf files; if it fails, the export stops before any
    // report is loaded.
    if (Result<void> ready = batch.prepare(u"pdf"_s); !ready) {
        m_doc.prompt().warn(u"导出失败："_s + ready.error());
        return written;
    }
    pageno = 1;
    QStringList failed;
    QStringList empty;
    // n numbers the files and advances after every write attempt, but not for reports skipped
    // earlier. Checked reports A, B (empty) and C become files 1 and 2.
    int n = 1;
    for (QTreeWidgetItem *item : checked) {
        const QString name = item->data(0, kNameRole).toString();
        if (!loadview(name, false)) {
            failed << name;
            continue;
        }
        // The entry's name is set as the title before generate, so each PDF carries it.
        m_report->setTitle(name);
        Result<ReportDocument> doc = m_report->generate();
        if (!doc) {
            failed << name;
            continue;
        }
        // A table without rows prints no page.
        if (doc->layout.hasGrid() && doc->rows.isEmpty()) {
            empty << name;
            continue;
        }
        const QString path = batch.filePath(n, name, u"pdf"_s);
        if (writePdf(*doc, path))
            written << path;
        else
            failed << name;
        ++n;
    }
    const QString folder = QDir::toNativeSeparators(batch.folder());
    // Failures are warned about. If nothing failed and nothing was written, every report was
    // empty. exported is emitted in every case, with the count and the empty reports.
    if (!failed.isEmpty())
        m_doc.prompt().warn(u"以下报表未能导出："_s + failed.join(u"、"_s)
                            + u"\n其余报表已导出到 "_s + folder);
    else if (written.isEmpty())
        m_doc.prompt().warn(u"没有导出任何报表：所选报表的表格都没有数据"_s);
    QString message = u"已导出 %1 个报表到 %2"_s.arg(written.size()).arg(folder);
    if (!empty.isEmpty())
        message += u"（没有数据，未导出：%1）"_s.arg(empty.join(u"、"_s));
    Q_EMIT exported(message);
    // The folder is opened only when files were written, and never on the offscreen platform.
    if (!written.isEmpty() && openExportFolder && QGuiApplication::platformName() != u"offscreen"_s)
        QDesktopServices::openUrl(QUrl::fromLocalFile(batch.folder()));
    return written;
}

QStringList Frmview::exportWorkbook(const QList<QTreeWidgetItem *> &checked)
{
    QStringList names;
    for (QTreeWidgetItem *item : checked)
        names << item->data(0, kNameRole).toString();
    // Nothing checked: the report shown.
    if (names.isEmpty() && !selectedReport().isEmpty())
        names << selectedReport();
    if (names.isEmpty())
        return {};
    pageno = 1;
    QList<ReportDocument> docs;
    QStringList sheets;
    QStringList failed;
    QStringList empty;
    for (const QString &name : names) {
        // A failed load becomes an error named after the report, so it is counted as failed just
        // like a failed generate.
        Result<ReportDocument> doc = loadview(name, false) ? m_report->generate()
                                                           : Result<ReportDocument>(Error{name});
        if (!doc) {
            failed << name;
            continue;
        }
        if (doc->layout.hasGrid() && doc->rows.isEmpty()) {
            empty << name;
            continue;
        }
        docs << *doc;
        sheets << name;
    }
    Workbook book;
    for (int i = 0; i < docs.size(); ++i) {
        // Each sheet takes its document's first-page parameters. 页号 becomes its place among the
        // exported sheets and 页数 their count, so three sheets get 1/3, 2/3 and 3/3.
        QHash<QString, QString> parameters = docs.at(i).pages.value(0).parameters;
        parameters[u"页号"_s] = QString::number(i + 1);
        parameters[u"页数"_s] = QString::number(docs.size());
        book.sheets << reportSheet(docs.at(i), sheets.at(i), parameters);
    }
    // If every report failed or was empty, no file is written and the warning names both groups.
    if (book.sheets.isEmpty()) {
        m_doc.prompt().warn(
            u"没有导出任何报表"_s
            + (failed.isEmpty() ? QString() : u"：未能生成 "_s + failed.join(u"、"_s))
            + (empty.isEmpty() ? QString() : u"；没有数据："_s + empty.join(u"、"_s)));
        return {};
    }
    // The joined workbook: 我的工程, the project file's name.
    const store::ProgramFolder &folder = m_doc.state().folder();
    QDir().mkpath(folder.projectsFolder());
    // The workbook goes into 我的工程, named from the project file's base name through plainFileName
    // with 导出, plus .xlsx. A later export of the same project writes the same path.
    const QString path = QDir(folder.projectsFolder())
                             .filePath(plainFileName(QFileInfo(m_doc.gcpath).completeBaseName(),
                                                     u"导出"_s)
                                       + u".xlsx"_s);
    if (Result<void> written = writeWorkbook(book, path); !written) {
        m_doc.prompt().warn(u"导出失败："_s + written.error());
        return {};
    }
    if (!failed.isEmpty())
        m_doc.prompt().warn(u"以下报表未能导出："_s + failed.join(u"、"_s)
                            + u"\n其余报表已导出到 "_s + QDir::toNativeSeparators(path));
    QString message = u"已导出 %1 个报表到 %2"_s.arg(book.sheets.size())
                          .arg(QDir::toNativeSeparators(path));
    if (!empty.isEmpty())
        message += u"（没有数据，未导出：%1）"_s.arg(empty.join(u"、"_s));
    Q_EMIT exported(message);
    // The workbook itself is opened, not its folder as with the PDFs.
    if (openExportFolder && QGuiApplication::platformName() != u"offscreen"_s)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return {path};
}

void Frmview::saveAs()
{
    // Nothing happens until a report is loaded, or when the file dialog is cancelled.
    if (!m_report->isLoaded())
        return;
    const QString path = choosefile(m_doc.prompt(), selectedReport(), u"2"_s,
                                    m_doc.state().folder().path(u"报表文件"_s), u"另存当前报表"_s,
                                    u"报表文件|*.qvbb|"_s, u"qvbb"_s);
    if (path.isEmpty())
        return;
    ReportTemplate t = m_report->reportTemplate();
    // The title keeps no single project's prefix.
    if (t.title.startsWith(u"["_s + m_doc.curprojno + u"]"_s))
        t.title = t.title.mid(m_doc.curprojno.size() + 2);
    if (Result<void> saved = t.save(path); !saved)
        m_doc.prompt().warn(saved.error());
}

void Frmview::openDesigner()
{
    const QString name = selectedReport();
    // Folders, an empty selection and a closed project database do nothing.
    if (name.isEmpty() || !m_doc.state().projconn.isOpen())
        return;
    store::Database &db = m_doc.state().projconn;
    const QString number = m_construction.contains(name) ? constructionProject(db)
                                                         : m_doc.curprojno;
    if (m_viewer)
        m_viewer->stop();
    // The entry's template (bg, else its file) with its parameters defined; without either the
    // designer shows the report object as it was.
    if (Result<void> loaded = loadEntry(*m_report, db, m_doc.state().folder(), name, number);
        !loaded && !m_report->isLoaded()) {
        m_doc.prompt().warn(loaded.error());
        return;
    }
    // loadbl: the parameters only; the pane's display options stay out of the design.
    store::ProcessState &state = m_doc.state();
    // The construction project binds the variables of its first single project; the data source
    // keeps the construction number itself.
    QString variables = number;
    if (variables == constructionProject(db))
        variables = singleProjects(db).value(0, variables);
    bindReport(*m_report, db, &state.libconn, variables, state.unitName);
    m_report->setDataSource(&db, number);
    // exec blocks until the designer closes. The report is then reloaded from the list, so the
    // pane shows what bb now holds.
    Frmbbsj designer(m_doc, *m_report, name, this);
    designer.exec();
    pageno = 1;
    loadview(name);
}

void Frmview::newEntry()
{
    // The new entry goes just before the selected node, folder or report; without a selection
    // nothing opens.
    QTreeWidgetItem *selected = m_tree->currentItem();
    if (!selected)
        return;
    const QString selectedName = selected->data(0, kNameRole).toString();
    store::Database &db = m_doc.state().projconn;
    std::optional<ReportEntry> added;
    Frmnew dialog(
        m_doc.prompt(), u"新建报表"_s, m_doc.state().folder().path(u"报表文件"_s),
        [&](Frmnew &d) {
            // On failure the dialog stays open. An empty error message means a refusal that needs
            // no warning.
            Result<ReportEntry> r = addEntryBefore(db, d.name(), d.path(), d.note(), selectedName);
            if (!r) {
                if (!r.error().isEmpty())
                    m_doc.prompt().warn(r.error());
                return false;
            }
            added = *r;
            return true;
        },
        this);
    // added is set only inside a confirm callback that succeeded, so a cancelled dialog leaves the
    // tree untouched.
    if (dialog.exec() != QDialog::Accepted || !added)
        return;
    // The new node just before the selected one, drawn as a report of a template file.
    auto *item = new QTreeWidgetItem;
    item->setText(0, added->name);
    item->setData(0, kNameRole, added->name);
    item->setData(0, kFolderRole, false);
    item->setData(0, kSyidRole, added->syid);
    item->setToolTip(0, added->note.isEmpty() ? added->path : added->note);
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    item->setCheckState(0, Qt::Unchecked);
    // Inserting at the selected node's index puts the new node before it under the same parent.
    if (QTreeWidgetItem *parent = selected->parent())
        parent->insertChild(parent->indexOfChild(selected), item);
    else
        m_tree->insertTopLevelItem(m_tree->indexOfTopLevelItem(selected), item);
    pageno = 1;
    // The new node is not made current, so the report shown is the one selected before.
    loadview(selectedReport());
}

void Frmview::openEntry()
{
    QTreeWidgetItem *selected = m_tree->currentItem();
    const QString name = selectedReport();
    if (name.isEmpty() || !selected)
        return;
    store::Database &db = m_doc.state().projconn;
    // The entry is looked up by name in a fresh read of the list; if it is gone, no dialog opens.
    const QList<ReportEntry> entries = reportEntries(db);
    const auto it = std::find_if(entries.cbegin(), entries.cend(),
                                 [&](const ReportEntry &e) { return e.name == name; });
    if (it == entries.cend())
        return;
    Frmnew dialog(
        m_doc.prompt(), u"报表属性"_s, m_doc.state().folder().path(u"报表文件"_s),
        [&](Frmnew &d) {
            if (Result<void> r = updateEntry(db, name, d.name(), d.path(), d.note()); !r) {
                m_doc.prompt().warn(r.error());
                return false;
            }
            return true;
        },
        this);
    dialog.setValues(it->name, it->path, it->note);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The stored design is gone: the report is drawn from its file again.
    selected->setText(0, dialog.name());
    selected->setData(0, kNameRole, dialog.name());
    selected->setToolTip(0, dialog.note().isEmpty() ? dialog.path() : dialog.note());
    // The node is updated in place, and its icon is reset to that of a report drawn from a
    // template file.
    selected->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    pageno = 1;
    loadview(dialog.name());
}

} // namespace telvanta::reports
