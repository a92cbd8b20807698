// The template designer frmbbsj and the report properties dialog Frmnew on the line sample
// project: a design changed through the designer's own dialogs and stored in bb shows in the
// viewer and the PDF; Cancel and the close question; new entries and properties.

#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "reports/report_list.h"
#include "reports/ui/frmbbsj.h"
#include "reports/ui/frmnew.h"
#include "reports/ui/frmview.h"
#include "reports/ui/report_viewer.h"
#include "store/process_state.h"
#include "tests/reports/sample_reports.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>

#include <functional>

using namespace Qt::StringLiterals;
using namespace telvanta;
using test::flat;
using test::kProject;
using test::SampleReports;

namespace {

// The sample entry the designer tests open. The designer shows it as its title without the project
// prefix, while the pane's report title adds one.
const QString kMaterials = u"表四甲（主要材料）"_s;

// Runs `drive` on the next modal dialog named `name` once it is shown.
void onModal(const QString &name, std::function<void(QDialog *)> drive)
{
    // singleShot(0) queues the lambda on the event loop, so it runs once the dialog's own modal
    // loop is spinning. It must therefore be called before the click or trigger that opens the
    // dialog. A failed ASSERT returns only from the lambda and skips `drive`.
    QTimer::singleShot(0, [name, drive] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->objectName(), name);
        drive(d);
    });
}

void clickOk(QDialog *d)
{
    // findChild returns the first button box it finds, so each dialog driven this way is expected
    // to have a single box with an Ok button.
    d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

// Walks every item of the tree depth first and returns the first whose column 0 text equals
// `name`, or nullptr when none does.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &name)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

// The pane of a fresh copy of the sample.
struct Pane
{
    // The old copy is removed first because QFile::copy does not overwrite an existing file. After
    // that the copy is opened as the project, the project number is set, opening the export folder
    // is turned off, and the report list is loaded.
    Pane(const QString &sample, const QString &copy, const store::ProgramFolder &folder)
        : state(folder)
    {
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(sample, copy));
        EXPECT_TRUE(state.projconn.open(copy));
        doc.curprojno = kProject;
        pane.openExportFolder = false;
        pane.loadbb();
    }
    QByteArray stored(const QString &name)
    {
        // Reads the design blob bg of the bb row named `name`. The result is an empty array when
        // the row is missing or bg is empty.
        return state.projconn.scalar(u"SELECT bg FROM bb WHERE mc=?"_s, {name}).toByteArray();
    }
    void select(const QString &name)
    {
        QTreeWidgetItem *item = findItem(pane.tree(), name);
        ASSERT_NE(item, nullptr);
        pane.tree()->setCurrentItem(item);
    }

    // Members are built in declaration order: doc takes references to state and prompt, and pane
    // takes the viewer's address. Those members must therefore stay declared above doc and pane.
    store::ProcessState state;
    ScriptedPrompt prompt;
    budget::BudgetDocument doc{state, prompt};
    reports::ReportViewer viewer;
    reports::Frmview pane{doc, &viewer};
};

} // namespace

TEST_F(SampleReports, DesignerChangesShowInTheStoredReportAndItsPdf)
{
    Pane p(file, dir->filePath(u"designer.qvgc"_s), folder());
    p.select(kMaterials);
    QAction *butset = p.pane.tool(u"butset"_s);
    ASSERT_TRUE(butset->isEnabled());
    EXPECT_EQ(butset->toolTip(), u"报表格式设计"_s);
    // Queued before the trigger. It is consumed when saving to the list asks whether to replace
    // the template file in 报表文件, and true makes it replace that file.
    p.prompt.yesNoAnswers.enqueue(true); // replace 报表文件's template as well
    bool driven = false;
    // The nested onModal calls are queued just before the button that opens each sub-dialog. Each
    // one then fires inside that sub-dialog's own modal loop while the designer stays open.
    onModal(u"frmbbsj"_s, [&](QDialog *d) {
        auto *designer = static_cast<reports::Frmbbsj *>(d);
        EXPECT_EQ(designer->windowTitle(), u"报表设计"_s);
        EXPECT_EQ(designer->design().title, kMaterials); // without the project's prefix
        ASSERT_GT(designer->preview()->pageCount(), 0);
        // 页面设置: A3, landscape.
        onModal(u"pageSetupDialog"_s, [](QDialog *page) {
            page->findChild<QComboBox *>(u"paper"_s)->setCurrentText(u"A3"_s);
            page->findChild<QComboBox *>(u"orientation"_s)->setCurrentText(u"横向"_s);
            clickOk(page);
        });
        designer->findChild<QPushButton *>(u"pageSetup"_s)->click();
        EXPECT_EQ(designer->design().paper, reports::Paper::A3);
        // The preview follows the page setup at once: A3 turned to landscape gives 420 × 297 mm.
        EXPECT_EQ(designer->preview()->document()->pageSize(), QSizeF(420, 297));
        // The columns editor: a wider 规格程式, the heading 名称 renamed.
        QTableWidget *columns = designer->columnsTable();
        // Rows of the columns table follow the design's columns. Per the edits here, cell column 0
        // holds the heading and cell column 2 the width, and an edit reaches design() without any
        // further step.
        ASSERT_EQ(columns->item(2, 0)->text(), u"规格程式"_s);
        columns->item(2, 2)->setText(u"80"_s);
        columns->item(1, 0)->setText(u"材料名称及型号"_s);
        EXPECT_EQ(designer->design().columns.at(2).width, 80);
        // 数据格式 of 合计: thousands separators.
        designer->setCurrentColumn(6);
        onModal(u"dataFormatDialog"_s, [](QDialog *format) {
            format->findChild<QComboBox *>(u"format"_s)->setCurrentText(u"#,##0.00"_s);
            clickOk(format);
        });
        designer->findChild<QPushButton *>(u"dataFormat"_s)->click();
        EXPECT_EQ(designer->design().columns.at(6).format, u"#,##0.00"_s);
        // Undo and redo step through the edits.
        EXPECT_EQ(designer->undoStack()->count(), 4);
        designer->undoStack()->undo();
        // After the undo, redo brings back #,##0.00, so the saved design keeps the grouped format.
        EXPECT_EQ(designer->design().columns.at(6).format, u"0.00"_s);
        designer->undoStack()->redo();
        EXPECT_TRUE(designer->isModified());
        // saveToList stores the design in bb and uses the queued yes to replace the file in 报表文件.
        // Afterwards the designer no longer counts as modified.
        designer->findChild<QPushButton *>(u"saveToList"_s)->click();
        EXPECT_FALSE(designer->isModified());
        // The picture of the designer (docs/images/frmbbsj.png), in $TELVANTA_SCREENSHOT_DIR
        // when it is set.
        if (const QString shots = qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR");
            !shots.isEmpty()) {
            QDir().mkpath(shots);
            designer->resize(1200, 720);
            designer->grab().save(shots + u"/frmbbsj.png"_s);
        }
        designer->findChild<QPushButton *>(u"ok"_s)->click(); // nothing unsaved: no question
        driven = true;
    });
    // trigger returns only after the designer closes, and `driven` shows that the lambda got to
    // its end instead of stopping at a failed ASSERT.
    butset->trigger();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(p.prompt.saw(u"修改报表模板是否替换原有的报表文件?"_s));
    // The close question is never asked, because the design was saved before OK.
    EXPECT_FALSE(p.prompt.saw(u"退出！是否保存当前报表文件？"_s));

    // Stored in bb, in 报表文件 too, and the pane shows it again.
    Result<reports::ReportTemplate> stored = reports::ReportTemplate::fromJson(p.stored(kMaterials));
    ASSERT_TRUE(stored) << stored.error().toStdString();
    EXPECT_EQ(stored->paper, reports::Paper::A3);
    EXPECT_TRUE(stored->landscape);
    EXPECT_EQ(stored->columns.at(2).width, 80);
    EXPECT_EQ(stored->title, kMaterials);
    Result<reports::ReportTemplate> onDisk = reports::ReportTemplate::load(
        folder().path(u"报表文件/"_s + kMaterials + u".qvbb"_s));
    ASSERT_TRUE(onDisk);
    // The template in 报表文件 and the one in bb serialize to the same JSON.
    EXPECT_EQ(onDisk->toJson(), stored->toJson()); // reloads identically
    ASSERT_TRUE(p.viewer.document());
    EXPECT_EQ(p.viewer.document()->layout.paper, reports::Paper::A3);
    EXPECT_EQ(p.pane.report()->title(), u"["_s + kProject + u"]"_s + kMaterials);

    const QString pdf = dir->filePath(u"designer.pdf"_s);
    ASSERT_TRUE(p.pane.report()->exportPdf(pdf));
    const QString info = test::runProgram(u"pdfinfo"_s, {pdf});
    EXPECT_TRUE(info.contains(u"1191 x 842 pts (A3)"_s)) << info.toStdString();
    const QString text = flat(test::pdfText(pdf));
    EXPECT_TRUE(text.contains(u"材料名称及型号"_s));
    // Matches one to three digits, at least one ",ddd" group and two decimals, e.g. "12,345.67".
    // Such text appears only if the #,##0.00 format reached the PDF.
    static const QRegularExpression grouped(u"\\d{1,3}(,\\d{3})+\\.\\d\\d"_s);
    EXPECT_TRUE(text.contains(grouped)) << text.toStdString();
}

TEST_F(SampleReports, DesignerCancelCommitsNothingAndTheCloseQuestionHasThreeAnswers)
{
    Pane p(file, dir->filePath(u"designer-close.qvgc"_s), folder());
    p.select(u"表二"_s);
    const QByteArray before = p.stored(u"表二"_s);
    reports::Report &report = *p.pane.report();
    // The entry is loaded and bound first, so `loaded` is the report object's bytes before any
    // designer touches it.
    ASSERT_TRUE(reports::loadEntry(report, p.state.projconn, folder(), u"表二"_s, kProject));
    reports::bindReport(report, p.state.projconn, nullptr, kProject);
    const QByteArray loaded = report.saveToBinary();
    // Changes the heading through edit, which makes the design count as modified. That is why
    // finish() asks the close question below.
    auto rename = [](reports::Frmbbsj &d, const QString &title) {
        d.edit(u"表格标题"_s, [&](reports::ReportTemplate &t) { t.heading = title; });
    };

    // 取消: nothing reaches the report object or bb, and nothing is asked.
    {
        // Each designer sits in its own scope, so it is destroyed before the next one opens on the
        // same report.
        reports::Frmbbsj d(p.doc, report, u"表二"_s);
        rename(d, u"改过的标题"_s);
        d.findChild<QPushButton *>(u"cancel"_s)->click();
        EXPECT_EQ(report.saveToBinary(), loaded);
        EXPECT_EQ(p.stored(u"表二"_s), before);
        EXPECT_TRUE(p.prompt.messages.isEmpty());
    }
    struct Case
    {
        Prompt::Answer answer;
        bool closes;
        bool stores;
    };
    // Cancel keeps the designer open and stores nothing. No closes it without storing. Yes stores
    // the design in bb and then closes.
    for (const Case &c :
         {Case{Prompt::Answer::Cancel, false, false}, Case{Prompt::Answer::No, true, false},
          Case{Prompt::Answer::Yes, true, true}}) {
        p.prompt.messages.clear();
        reports::Frmbbsj d(p.doc, report, u"表二"_s);
        d.show();
        rename(d, u"第二稿"_s);
        p.prompt.answers.enqueue(c.answer);
        // Used only in the Yes case, by the replace-file question. It is cleared after each case
        // so a leftover answer cannot reach the next one.
        p.prompt.yesNoAnswers.enqueue(false); // the template file stays as it is
        EXPECT_EQ(d.finish(), c.closes);
        EXPECT_EQ(d.isVisible(), !c.closes);
        EXPECT_TRUE(p.prompt.saw(u"退出！是否保存当前报表文件？"_s));
        Result<reports::ReportTemplate> stored = reports::ReportTemplate::fromJson(
            p.stored(u"表二"_s));
        EXPECT_EQ(stored && stored->heading == u"第二稿"_s, c.stores);
        p.prompt.yesNoAnswers.clear();
    }
    // 表格标题 through its dialog; 另存报表 writes the file and leaves bb alone; 打开报表 makes
    // that file the design.
    {
        p.prompt.messages.clear();
        reports::Frmbbsj d(p.doc, report, u"表二"_s);
        const QByteArray inList = p.stored(u"表二"_s);
        onModal(u"tableTitleDialog"_s, [](QDialog *title) {
            title->findChild<QLineEdit *>(u"heading"_s)->setText(u"复核稿 {工程名称}"_s);
            // The header line is split at each '|' into left, middle and right parts, so "右边"
            // becomes the right part.
            title->findChild<QPlainTextEdit *>(u"header"_s)->setPlainText(u"左边|中间|右边"_s);
            clickOk(title);
        });
        d.runAction(reports::Frmbbsj::TableTitle);
        EXPECT_EQ(d.design().heading, u"复核稿 {工程名称}"_s);
        ASSERT_EQ(d.design().header.size(), 1);
        EXPECT_EQ(d.design().header.at(0).right, u"右边"_s);
        const QString copy = folder().path(u"报表文件/表二复核.qvbb"_s);
        QFile::remove(copy);
        // The file queue of the scripted prompt stands for the path picked in the save dialog.
        p.prompt.files.enqueue(copy);
        ASSERT_TRUE(d.saveTemplateAs());
        EXPECT_EQ(p.prompt.fileRequests.last().title, u"另存通信报表"_s);
        EXPECT_EQ(p.prompt.fileRequests.last().filter, u"通信报表|*.qvbb|"_s);
        EXPECT_EQ(p.stored(u"表二"_s), inList);
        Result<reports::ReportTemplate> written = reports::ReportTemplate::load(copy);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->toJson(), d.design().toJson());

        EXPECT_EQ(report.reportTemplate().heading, u"复核稿 {工程名称}"_s); // committed

        // Reloading the entry brings back the design stored in bb, so `other` starts without the
        // heading that was saved only to the file.
        ASSERT_TRUE(reports::loadEntry(report, p.state.projconn, folder(), u"表二"_s, kProject));
        reports::Frmbbsj other(p.doc, report, u"表二"_s);
        EXPECT_NE(other.design().heading, u"复核稿 {工程名称}"_s);
        p.prompt.files.enqueue(copy);
        other.openTemplate();
        EXPECT_EQ(p.prompt.fileRequests.last().title, u"打开通信报表"_s);
        EXPECT_EQ(other.design().heading, u"复核稿 {工程名称}"_s);
        // Opening a template replaces the design and counts as an unsaved change.
        EXPECT_TRUE(other.isModified());
    }
    // An entry whose file lies outside 报表文件: the design is stored in bb only, and the
    // person is told why the file was not replaced.
    {
        // The entry's path now climbs out of 报表文件, so there is no file to replace. Saving to the
        // list stores in bb only, skips the replace question and gives one message.
        ASSERT_TRUE(
            p.state.projconn.exec(u"UPDATE bb SET path='..\\..\\表二.qvbb' WHERE mc='表二'"_s));
        p.prompt.messages.clear();
        reports::Frmbbsj d(p.doc, report, u"表二"_s);
        rename(d, u"只存工程"_s);
        ASSERT_TRUE(d.saveToList());
        EXPECT_FALSE(p.prompt.saw(u"修改报表模板是否替换原有的报表文件?"_s));
        ASSERT_EQ(p.prompt.messages.size(), 1);
        EXPECT_TRUE(p.prompt.messages.first().text.contains(u"不能保存"_s));
        EXPECT_TRUE(p.stored(u"表二"_s).contains("只存工程"));
    }
    // A design the schema refuses is not stored.
    reports::Frmbbsj d(p.doc, report, u"表二"_s);
    const QByteArray good = p.stored(u"表二"_s);
    // The column at index 1 gets a field the table lacks. The refusal names it as
    // columns[2].field, counting from 1 like checkTemplate.
    d.edit(u"字段"_s, [](reports::ReportTemplate &t) { t.columns[1].field = u"没有的字段"_s; });
    EXPECT_FALSE(d.saveToList());
    EXPECT_TRUE(p.prompt.texts().last().contains(u"columns[2].field"_s));
    EXPECT_EQ(p.stored(u"表二"_s), good);
}

TEST_F(SampleReports, PropertiesDialogAddsBeforeTheSelectedEntryAndRefusesAsItSays)
{
    Pane p(file, dir->filePath(u"frmnew.qvgc"_s), folder());
    p.select(u"表二"_s);
    store::Database &db = p.state.projconn;
    // The selected entry's syid is read before the dialog runs; the new row must carry the same
    // value.
    const QString syid = db.scalar(u"SELECT syid FROM bb WHERE mc='表二'"_s).toString();
    const QString reportFolder = folder().path(u"报表文件"_s);
    // The drop-down lists paths with native separators, so findText needs the path in that form.
    const QString chosen = QDir::toNativeSeparators(reportFolder + u"/表三甲.qvbb"_s);
    // Queued now and used later by the "..." button, which takes the next file from the prompt.
    p.prompt.files.enqueue(reportFolder + u"/表三甲.qvbb"_s);
    bool driven = false;
    onModal(u"Frmnew"_s, [&](QDialog *dialog) {
        auto *d = static_cast<reports::Frmnew *>(dialog);
        EXPECT_EQ(d->windowTitle(), u"新建报表"_s);
        EXPECT_EQ(d->findChild<QLabel *>(u"heading"_s)->text(), u"选择报表进行更换....."_s);
        auto *browse = d->findChild<QToolButton *>(u"browse"_s);
        EXPECT_EQ(browse->text(), u"..."_s);
        EXPECT_EQ(browse->toolTip(), u"选择报表模板文件"_s);
        // The drop-down: the templates of 报表文件 by their full paths.
        QComboBox *box = d->templateBox();
        ASSERT_GT(box->count(), 10);
        for (int i = 0; i < box->count(); ++i)
            EXPECT_TRUE(QDir::fromNativeSeparators(box->itemText(i)).startsWith(reportFolder));
        const int index = box->findText(chosen);
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, since Qt sends that signal only for user
        // choices. The test emits it so the dialog fills in the name from the file's base name.
        Q_EMIT box->activated(index);
        EXPECT_EQ(d->name(), u"表三甲"_s);
        auto *name = d->findChild<QLineEdit *>(u"mc"_s);
        struct Refusal
        {
            QString name;
            QString path;
            QString message;
        };
        // Each refusal leaves the dialog open and ends with its own message. The three cases are
        // an empty name, an empty template, and a name that already exists in bb.
        for (const Refusal &r : {Refusal{u""_s, chosen, u"报表名称不能为空!"_s},
                                 Refusal{u"新的表"_s, u""_s, u"报表模板不能为空!"_s},
                                 Refusal{u"表二"_s, chosen, u"新建[表二],已经存在！"_s}}) {
            name->setText(r.name);
            box->setCurrentText(r.path);
            d->accept();
            EXPECT_TRUE(d->isVisible()) << r.message.toStdString();
            // value() gives an empty string when no message was recorded, so the comparison fails
            // instead of reading out of range.
            EXPECT_EQ(p.prompt.texts().value(p.prompt.texts().size() - 1), r.message);
        }
        // "...": the chosen file's name and path.
        browse->click();
        EXPECT_EQ(p.prompt.fileRequests.last().title, u"打开报表文件"_s);
        EXPECT_EQ(d->name(), u"表三甲"_s);
        EXPECT_EQ(d->path(), chosen);
        name->setText(u"表二(复核)"_s);
        d->findChild<QPlainTextEdit *>(u"note"_s)->setPlainText(u"第一行\n第二行"_s);
        d->accept();
        driven = true;
    });
    p.pane.tool(u"butnew"_s)->trigger();
    ASSERT_TRUE(driven);
    // The new row takes the selected entry's syid; its node stands just before it.
    QSqlQuery q = db.query(u"SELECT syid, lb, path, note, bg FROM bb WHERE mc='表二(复核)'"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), syid);
    // The new row has lb "1", the chosen native path, both lines of the note, and an empty bg: no
    // design is stored until one is made.
    EXPECT_EQ(q.value(1).toString(), u"1"_s);
    EXPECT_EQ(q.value(2).toString(), chosen);
    EXPECT_EQ(q.value(3).toString(), u"第一行\n第二行"_s);
    EXPECT_TRUE(q.value(4).toByteArray().isEmpty());
    QTreeWidgetItem *added = findItem(p.pane.tree(), u"表二(复核)"_s);
    QTreeWidgetItem *selected = findItem(p.pane.tree(), u"表二"_s);
    ASSERT_TRUE(added && selected && added->parent() == selected->parent());
    // The added node's index is one less than the selected node's, so the new node sits just
    // before it, and the selection stays on 表二.
    EXPECT_EQ(added->parent()->indexOfChild(added) + 1, selected->parent()->indexOfChild(selected));
    EXPECT_EQ(p.pane.selectedReport(), u"表二"_s);

    // 报表属性: only the remark changes, and the stored design goes with it.
    ASSERT_TRUE(reports::storeTemplate(db, u"表二"_s, p.pane.report()->saveToBinary()));
    onModal(u"Frmnew"_s, [](QDialog *dialog) {
        auto *d = static_cast<reports::Frmnew *>(dialog);
        EXPECT_EQ(d->windowTitle(), u"报表属性"_s);
        EXPECT_EQ(d->name(), u"表二"_s);
        d->findChild<QPlainTextEdit *>(u"note"_s)->setPlainText(u"复核后"_s);
        d->accept();
    });
    p.pane.tool(u"butopen"_s)->trigger();
    EXPECT_TRUE(p.stored(u"表二"_s).isEmpty());
    EXPECT_EQ(db.scalar(u"SELECT note FROM bb WHERE mc='表二'"_s).toString(), u"复核后"_s);
}

TEST_F(SampleReports, DesignerReordersMergesPicksFieldsAndKeepsFooterAndPicture)
{
    Pane p(file, dir->filePath(u"designer-columns.qvgc"_s), folder());
    p.select(kMaterials);
    // The column 规格程式 measured in the PDF before the design changes: its heading's distance
    // to the next heading.
    const auto gapAfter = [](const QString &pdf, const QString &heading) {
        const QList<test::PdfWord> words = test::pdfWords(pdf);
        const auto at = std::find_if(words.cbegin(), words.cend(),
                                     [&](const test::PdfWord &w) { return w.text == heading; });
        if (at == words.cend())
            return -1.0;
        // The nearest word to its right on the same line: the next column's heading.
        double next = -1;
        for (const test::PdfWord &w : words)
            if (std::abs(w.yMin - at->yMin) < 2 && w.xMin > at->xMax && (next < 0 || w.xMin < next))
                next = w.xMin;
        return next < 0 ? -1.0 : next - at->xMin;
    };
    const QString before = dir->filePath(u"columns-before.pdf"_s);
    // The PDF is exported before the designer runs, to measure the old gap after 规格程式.
    ASSERT_TRUE(p.pane.loadview(kMaterials, false));
    ASSERT_TRUE(p.pane.report()->exportPdf(before));
    const double narrow = gapAfter(before, u"规格程式"_s);
    ASSERT_GT(narrow, 0);

    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString png = dir->filePath(u"logo.png"_s);
    ASSERT_TRUE(picture.save(png));
    // This file has a .png name but text content, so it must be refused for what it contains.
    const QString notAPicture = dir->filePath(u"logo.txt.png"_s);
    {
        QFile f(notAPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }

    bool driven = false;
    double oldWidth = 0;
    double total = 0;
    onModal(u"frmbbsj"_s, [&](QDialog *d) {
        auto *designer = static_cast<reports::Frmbbsj *>(d);
        QTableWidget *columns = designer->columnsTable();
        const int n = int(designer->design().columns.size());
        ASSERT_GE(n, 6);
        const QString third = designer->design().columns.at(3).field;

        // Dragging row 3 before row 1 moves the column; the row headers stay in order.
        columns->verticalHeader()->moveSection(3, 1);
        EXPECT_EQ(designer->design().columns.at(1).field, third);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(columns->verticalHeader()->visualIndex(i), i);
        designer->undoStack()->undo();
        EXPECT_EQ(designer->design().columns.at(3).field, third);

        // 合并标题 over columns 4 and 5: one heading cell spans both; 取消合并 splits it.
        const QString name4 = designer->design().columns.at(4).name();
        columns->clearSelection();
        columns->setRangeSelected(QTableWidgetSelectionRange(4, 0, 5, 0), true);
        designer->findChild<QPushButton *>(u"mergeHeading"_s)->click();
        // Merging sets the group of column 5 to column 4's name. headerCells then yields one cell
        // at column 4 with a span of 2 and that text.
        EXPECT_EQ(designer->design().columns.at(5).group(), name4);
        const QList<reports::HeaderCell> cells = reports::headerCells(designer->design());
        EXPECT_TRUE(std::any_of(cells.cbegin(), cells.cend(), [&](const reports::HeaderCell &c) {
            return c.column == 4 && c.columnSpan == 2 && c.text == name4;
        }));
        designer->setCurrentColumn(5);
        designer->findChild<QPushButton *>(u"splitHeading"_s)->click();
        EXPECT_TRUE(designer->design().columns.at(4).group().isEmpty());
        EXPECT_TRUE(designer->design().columns.at(5).group().isEmpty());
        // One column alone is not merged.
        columns->clearSelection();
        columns->setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 0), true);
        designer->findChild<QPushButton *>(u"mergeHeading"_s)->click();
        EXPECT_TRUE(p.prompt.saw(u"请选中相邻的两列或多列再合并标题"_s));

        // The field list offers the table's fields, the running number and an empty column;
        // choosing one sets the column's field.
        auto *fields = qobject_cast<QComboBox *>(columns->cellWidget(0, 1));
        ASSERT_NE(fields, nullptr);
        const int remark = fields->findData(u"备注"_s);
        ASSERT_GE(remark, 0);
        EXPECT_GE(fields->findData(u"#"_s), 0);
        EXPECT_GE(fields->findData(QString()), 0);
        fields->setCurrentIndex(remark);
        Q_EMIT fields->activated(remark);
        EXPECT_EQ(designer->design().columns.at(0).field, u"备注"_s);
        // The undo restores column 0's field, so the PDF later keeps its original content.
        designer->undoStack()->undo();

        // A wider 规格程式, a footer line and a background picture (a file that is no picture
        // is refused and the dialog stays open).
        ASSERT_EQ(columns->item(2, 0)->text(), u"规格程式"_s);
        // The old width and the total of all widths are taken before the change, for the share
        // worked out below the dialog.
        oldWidth = designer->design().columns.at(2).width;
        for (const reports::ReportColumn &c : designer->design().columns)
            total += c.width;
        columns->item(2, 2)->setText(u"80"_s);
        onModal(u"tableTitleDialog"_s, [](QDialog *title) {
            title->findChild<QPlainTextEdit *>(u"footer"_s)
                ->setPlainText(u"编制人：张工||审核人：李工"_s);
            clickOk(title);
        });
        designer->findChild<QPushButton *>(u"tableTitle"_s)->click();
        ASSERT_EQ(designer->design().footer.size(), 1);
        EXPECT_EQ(designer->design().footer.at(0).right, u"审核人：李工"_s);
        onModal(u"pageSetupDialog"_s, [&](QDialog *page) {
            page->findChild<QLineEdit *>(u"background"_s)->setText(notAPicture);
            page->findChild<QCheckBox *>(u"showBackground"_s)->setChecked(true);
            clickOk(page);
            // The first OK with the text file shows the 背景图片无法读取 message and keeps the dialog
            // open. The second OK, with the real PNG, closes it.
            EXPECT_TRUE(page->isVisible());
            page->findChild<QLineEdit *>(u"background"_s)->setText(png);
            clickOk(page);
        });
        designer->findChild<QPushButton *>(u"pageSetup"_s)->click();
        const QStringList said = p.prompt.texts();
        EXPECT_TRUE(std::any_of(said.cbegin(), said.cend(), [](const QString &t) {
            return t.startsWith(u"背景图片无法读取"_s);
        }));
        EXPECT_EQ(designer->design().background, png);
        EXPECT_TRUE(designer->design().showBackground);
        EXPECT_TRUE(designer->saveToList());
        designer->findChild<QPushButton *>(u"ok"_s)->click();
        driven = true;
    });
    p.prompt.yesNoAnswers.enqueue(false); // keep 报表文件's template
    p.pane.tool(u"butset"_s)->trigger();
    ASSERT_TRUE(driven);

    const QString after = dir->filePath(u"columns-after.pdf"_s);
    ASSERT_TRUE(p.pane.report()->exportPdf(after));
    // The columns are fitted to the width: 规格程式's share of it grows from w/total to
    // 80/(total - w + 80), and the distance from its heading to the next one (half of each
    // column, centred headings) with it.
    ASSERT_GT(oldWidth, 0);
    ASSERT_LT(oldWidth, 60);
    EXPECT_GT(gapAfter(after, u"规格程式"_s), narrow * 1.15);
    const QString text = flat(test::pdfText(after));
    EXPECT_TRUE(text.contains(u"编制人：张工"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"审核人：李工"_s));
    const QString images = test::runProgram(u"pdfimages"_s, {u"-list"_s, after});
    // pdfimages -list prints two heading lines, so three or more lines mean that at least one
    // image, the background picture, is in the PDF.
    EXPECT_GE(images.split(u'\n', Qt::SkipEmptyParts).size(), 3) << images.toStdString();
}
