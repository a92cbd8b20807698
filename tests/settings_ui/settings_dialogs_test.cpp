// The settings windows driven as a person drives them: the settings dialog Frmset (a new single
// project, a changed setting, the edition's rules, the table settings, the screen), the
// material price fee grid Frmzcjs and the system fee rates Frmfl, on real project files.

#include "document/project_file.h"
#include "app/ui/main_window.h"
#include "budget/ui/frmys.h"
#include "settings/material_fee_lines.h"
#include "settings/project_variables.h"
#include "settings/ui/fee_editors.h"
#include "settings/ui/frmset.h"
#include "settings/ui/settings_windows.h"
#include "store/process_state.h"
#include "tests/app/sample_project.h"
#include "tests/app/sample_window.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/widget_input.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace Qt::StringLiterals;
using namespace telvanta;
using namespace telvanta::settings;

namespace telvanta::test {

namespace {

// Runs `drive` on the modal window of type T once the event loop shows it; a window that is not
// found is closed by the caller's failing assertion rather than left open.
template<typename T>
void whenShown(std::function<void(T &)> drive)
{
    // The zero-delay timer fires only once the event loop runs. That happens inside the blocking
    // call that opens the modal window, so callers must register whenShown before making that
    // call.
    QTimer::singleShot(0, [drive] {
        // qobject_cast gives null both when no modal window is active and when the active one is
        // of another type.
        T *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "no modal window of the expected kind";
            // Closing the unexpected window lets the caller's blocking call return, so the test
            // fails instead of hanging.
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        drive(*window);
        if (window->isVisible())
            window->close(); // a failed step leaves nothing modal behind
    });
}

// Finds a control by object name anywhere below parent. On a miss it records a non-fatal failure
// naming the control and returns nullptr.
template<typename W>
W *child(QWidget &parent, const QString &name)
{
    W *w = parent.findChild<W *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// Shown as far as the dialog goes: neither the control nor its frame is hidden.
bool shown(QWidget *w)
{
    // The walk stops at the enclosing scroll area, which wraps each page. A page that is merely
    // not the current tab therefore still counts as shown, and only an explicitly hidden control
    // or frame counts as hidden. A null widget gives true.
    for (; w && !w->inherits("QScrollArea"); w = w->parentWidget()) {
        if (w->isHidden())
            return false;
    }
    return true;
}

// Empty when the variable is unset; every screenshot block is skipped then.
QString screenshotDir()
{
    return qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR");
}

} // namespace

class SettingsDialogs : public SettingsFixture
{
protected:
    // Counts the rows of one project in a table. The table name is concatenated and the project
    // number is bound; the result comes back as text, so tests compare it with "0".
    QString count(const QString &table, const QString &number)
    {
        return text(u"SELECT count(*) FROM "_s + table + u" WHERE 项目编号=?"_s, {number});
    }
};

// Three refusals are tried in order: an empty number, a number that already exists (010101), and
// an empty name. Each must keep the dialog open and show exactly its own message. After that the
// project is confirmed with a chosen type and distance.
TEST_F(SettingsDialogs, ANewSingleProjectIsRefusedThenMadeWithItsTablesAndVariables)
{
    QStringList listed;
    ConfirmHooks hooks;
    hooks.loadlist = [&](const QString &name) { listed << name; };
    bool driven = false;
    whenShown<ui::Frmset>([&](ui::Frmset &d) {
        driven = true;
        EXPECT_EQ(d.windowTitle(), u"新建工程"_s);
        EXPECT_EQ(d.pages()->currentIndex(), 0);
        auto *number = child<QLineEdit>(d, u"T0"_s);
        auto *name = child<QLineEdit>(d, u"T2"_s);
        EXPECT_EQ(number->text(), u""_s);
        EXPECT_EQ(child<QLineEdit>(d, u"T1"_s)->text(), u"建设项目"_s);
        auto *ok = child<QPushButton>(d, u"确定"_s);
        struct Refusal
        {
            QString number, name, message;
        };
        for (const Refusal &r :
             {Refusal{u""_s, u"管道工程"_s, u"请输入项目编号!"_s},
              Refusal{u"010101"_s, u"管道工程"_s, u"项目编号已存在,请重新输入!"_s},
              Refusal{u"010102"_s, u""_s, u"请输入项目名称!"_s}}) {
            // Cleared each round so the check sees only this attempt's message.
            prompt.messages.clear();
            type(number, r.number);
            type(name, r.name);
            ok->click();
            EXPECT_TRUE(d.isVisible()) << r.message.toStdString();
            EXPECT_EQ(prompt.texts(), QStringList{r.message});
        }
        // Still two projects, so no refused attempt wrote anything.
        EXPECT_EQ(text(u"SELECT count(*) FROM gcxx"_s), u"2"_s);
        // The number field still holds 010102 from the last refusal, so only the name is typed.
        type(name, u"管道工程"_s);
        // Page 1 holds the engineering type C5 and the distance T4.
        d.pages()->setCurrentIndex(1);
        choose(child<QComboBox>(d, u"C5"_s), u"通信线路工程"_s);
        type(child<QLineEdit>(d, u"T4"_s), u"120"_s);
        ok->click();
        EXPECT_FALSE(d.isVisible());
    });
    // newSingleProject blocks until the dialog closes. The driven flag proves the timer lambda
    // actually ran rather than the call returning early.
    EXPECT_TRUE(ui::newSingleProject(nullptr, doc(), u"建设项目"_s, hooks));
    ASSERT_TRUE(driven);

    EXPECT_EQ(doc().curprojno, u"010102"_s);
    // The stored name is the number in brackets followed by the typed name. The same string is
    // handed to the loadlist hook.
    EXPECT_EQ(text(u"SELECT 项目名称 FROM gcxx WHERE 项目编号='010102'"_s), u"[010102]管道工程"_s);
    EXPECT_EQ(listed, QStringList{u"[010102]管道工程"_s});
    for (const QString &table : {u"B2"_s, u"B5J"_s, u"B1"_s, u"yfset"_s})
        EXPECT_NE(count(table, u"010102"_s), u"0"_s) << table.toStdString();
    // 通信线路工程 gives the auxiliary material fee line 主材费×0.3%. The next test shows 设备安装工程 giving
    // 3.0%.
    EXPECT_EQ(text(u"SELECT 依据和算法 FROM B2 WHERE 项目编号='010102' AND 费用名称='辅助材料费'"_s),
              u"主材费×0.3%"_s);
    EXPECT_EQ(text(u"SELECT 值 FROM xtbl WHERE 项目编号='010102' AND 变量='C' AND 编号=5"_s),
              u"通信线路工程"_s);
    EXPECT_EQ(text(u"SELECT 值 FROM xtbl WHERE 项目编号='010102' AND 变量='T' AND 编号=4"_s),
              u"120"_s);
    // A new project gets 41 stored K variables.
    EXPECT_EQ(text(u"SELECT count(*) FROM xtbl WHERE 项目编号='010102' AND 变量='K'"_s), u"41"_s);
    // The single project shown before is untouched.
    EXPECT_EQ(count(u"xtbl"_s, u"010101"_s), u"0"_s);
    EXPECT_EQ(count(u"B2"_s, u"010101"_s), u"0"_s);
}

TEST_F(SettingsDialogs, AChangedSettingRegeneratesItsLinesAndEscapeStoresNothing)
{
    QStringList status;
    ConfirmHooks hooks;
    hooks.statusBar = [&](const QStringList &texts) { status = texts; };
    // The engineering type and the distance, confirmed with Enter in the distance box.
    const auto confirmType = [&](const QString &type, const QString &distance) {
        whenShown<ui::Frmset>([&](ui::Frmset &d) {
            EXPECT_EQ(d.windowTitle(), u"工程设置"_s);
            EXPECT_EQ(d.pages()->currentIndex(), 1);
            choose(child<QComboBox>(d, u"C5"_s), type);
            auto *box = child<QLineEdit>(d, u"T4"_s);
            test::type(box, distance);
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
        });
        return ui::openProjectSettings(nullptr, doc(), 1, hooks);
    };
    ASSERT_TRUE(confirmType(u"设备安装工程"_s, u"100"_s));
    EXPECT_EQ(text(u"SELECT 依据和算法 FROM B2 WHERE 项目编号='010101' AND 费用名称='辅助材料费'"_s),
              u"主材费×3.0%"_s);
    EXPECT_EQ(variable(u"C"_s, 5), u"设备安装工程"_s);
    EXPECT_EQ(variable(u"T"_s, 4), u"100"_s);
    // The status bar hook gets four texts: a first text, the distance with 公里 appended (100 →
    // 100公里), the type, and an empty fourth.
    EXPECT_EQ(status, (QStringList{u"市区丘陵"_s, u"100公里"_s, u"设备安装工程"_s, u""_s}));

    ASSERT_TRUE(confirmType(u"通信线路工程"_s, u"30"_s));
    EXPECT_EQ(text(u"SELECT 依据和算法 FROM B2 WHERE 项目编号='010101' AND 费用名称='辅助材料费'"_s),
              u"主材费×0.3%"_s);
    // Changing the type again replaces the fee line rather than adding a second one.
    EXPECT_EQ(text(u"SELECT count(*) FROM B2 WHERE 项目编号='010101' AND 费用名称='辅助材料费'"_s),
              u"1"_s);

    // Escape closes without storing.
    doc().b2stale = false;
    whenShown<ui::Frmset>([&](ui::Frmset &d) {
        auto *box = child<QLineEdit>(d, u"T4"_s);
        type(box, u"999"_s);
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    // Cancelling returns false and leaves T4 at the 30 stored before.
    EXPECT_FALSE(ui::openProjectSettings(nullptr, doc(), 1, hooks));
    EXPECT_EQ(variable(u"T"_s, 4), u"30"_s);
    EXPECT_TRUE(doc().b2stale);
}

TEST_F(SettingsDialogs, AConfirmationThatCannotBeStoredKeepsTheDialogOpen)
{
    // Without xtbl the variables cannot be stored, which forces the failure path.
    ASSERT_TRUE(proj().exec(u"DROP TABLE xtbl"_s));
    whenShown<ui::Frmset>([&](ui::Frmset &d) {
        choose(child<QComboBox>(d, u"C5"_s), u"设备安装工程"_s);
        child<QPushButton>(d, u"确定"_s)->click();
        EXPECT_TRUE(d.isVisible());
        // The dialog stays open and reports Failed, with one message that starts with the fixed
        // prefix and names the missing table.
        EXPECT_EQ(d.confirmation(), Confirmation::Failed);
        ASSERT_EQ(prompt.texts().size(), 1);
        // What failed is named.
        EXPECT_TRUE(prompt.texts().first().startsWith(u"保存失败，设置未改变："_s));
        EXPECT_TRUE(prompt.texts().first().contains(u"xtbl"_s))
            << prompt.texts().first().toStdString();
        // Escape then closes it, so openProjectSettings returns false.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(ui::openProjectSettings(nullptr, doc(), 1));
    // The lines generated before the failure are not kept either.
    EXPECT_EQ(count(u"B2"_s, u"010101"_s), u"0"_s);
}

// One row per edition: the controls that must be shown and hidden, the expected caption of the
// type label, and K0's caption. An empty typeLabel skips the label check.
struct EditionCase
{
    const char16_t *edition;
    QStringList shown;
    QStringList hidden;
    QString typeLabel; // the label of C6's place
    QString k0;        // the caption of K0
};

// Lets the test framework print a parameter as its edition text instead of raw bytes.
void PrintTo(const EditionCase &c, std::ostream *out)
{
    *out << "edition \"" << QString::fromUtf16(c.edition).toStdString() << '"';
}

class SettingsEditions : public SettingsDialogs, public testing::WithParamInterface<EditionCase>
{
};

TEST_P(SettingsEditions, ShowTheEditionsControlsAndFitTheScreen)
{
    const EditionCase &c = GetParam();
    const QString edition = QString::fromUtf16(c.edition);
    // The edition is set before open() so the model and the dialog are built for it.
    setEdition(edition);
    auto model = open();
    // Built directly and shown modeless, so the test can inspect it without whenShown.
    ui::Frmset d(doc(), *model, doc().curprojname, {});
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    for (const QString &name : c.shown)
        EXPECT_TRUE(shown(child<QWidget>(d, name))) << name.toStdString();
    for (const QString &name : c.hidden)
        EXPECT_FALSE(shown(child<QWidget>(d, name))) << name.toStdString();
    // With no edition the type label belongs to C14; every other edition puts it on C6.
    const QString typeControl = edition.isEmpty() ? u"C14"_s : u"C6"_s;
    if (!c.typeLabel.isEmpty()) {
        EXPECT_EQ(child<QLabel>(d, u"label_"_s + typeControl)->text(), c.typeLabel);
    }
    EXPECT_EQ(child<QCheckBox>(d, u"K0"_s)->text(), c.k0);
    EXPECT_EQ(child<QComboBox>(d, u"C5"_s)->count(), int(model->list(5).size()));
    // A stored type the edition does not list is shown, not dropped.
    auto *type = child<QComboBox>(d, u"C5"_s);
    // A stored type missing from the list leaves currentIndex at -1 and appears as placeholder
    // text. Either way the text shown must equal the stored combo value.
    EXPECT_EQ(type->currentIndex() >= 0 ? type->currentText() : type->placeholderText(),
              model->combo(5));

    // Whole within 1366×768 (the test screen may be smaller): every page without a horizontal
    // scroll bar and no caption cut.
    EXPECT_LE(d.preferredSize().width(), 1366 - 40);
    // Both limits leave a margin inside 1366×768: 40 px of width and 80 px of height.
    EXPECT_LE(d.preferredSize().height(), 768 - 80);
    d.resize(d.preferredSize());
    // A horizontal scroll bar maximum of 0 means the page content fits the width. Labels, check
    // boxes and radio buttons at least as wide as their size hint means no caption is cut.
    for (int page = 0; page < d.pages()->count(); ++page) {
        d.setPage(page);
        // Lets the layout settle after the page switch before sizes are read.
        QApplication::processEvents();
        auto *scroll = qobject_cast<QScrollArea *>(d.pages()->currentWidget());
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << page;
        for (QWidget *w : scroll->widget()->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            if (qobject_cast<QLabel *>(w) || qobject_cast<QCheckBox *>(w)
                || qobject_cast<QRadioButton *>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width())
                    << page << ' ' << w->objectName().toStdString();
            }
        }
        if (!screenshotDir().isEmpty()) {
            QDir().mkpath(screenshotDir());
            // Files are named by edition and page, for example frmset_0_2.png for no edition, page
            // 2.
            d.grab().save(
                QDir(screenshotDir())
                    .filePath(
                        u"frmset_%1_%2.png"_s.arg(edition.isEmpty() ? u"0"_s : edition).arg(page)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    , SettingsEditions,
    testing::Values(
        EditionCase{u"",
                    {u"C14"_s, u"K30"_s, u"K31"_s, u"K33"_s, u"C3"_s, u"T25"_s},
                    {u"C4"_s, u"C6"_s, u"C12"_s, u"T15"_s, u"K18"_s, u"K20"_s, u"K26"_s, u"T22"_s,
                     u"O1.0"_s, u"T17"_s},
                    u"设备安装类型"_s,
                    u"采购代理服务费"_s},
        EditionCase{u"1",
                    {u"C4"_s, u"C6"_s, u"C12"_s, u"T15"_s, u"K26"_s, u"T22"_s, u"O1.0"_s, u"O3.3"_s},
                    {u"C14"_s, u"K30"_s, u"K31"_s, u"K33"_s, u"T19"_s},
                    u"工程类别:"_s,
                    u"供销部门手续费"_s},
        EditionCase{u"2",
                    {u"C5"_s, u"K29"_s},
                    {u"C4"_s, u"C6"_s, u"C14"_s, u"C12"_s, u"K22"_s, u"K25"_s, u"K26"_s, u"O3.0"_s},
                    QString(),
                    u"供销部门手续费"_s}),
    [](const testing::TestParamInfo<EditionCase> &info) {
        // Gives the suffixes editionNone, edition1 and edition2.
        const QString edition = QString::fromUtf16(info.param.edition);
        return "edition" + (edition.isEmpty() ? std::string("None") : edition.toStdString());
    });

// Edition 1 on page 3. T22 and its label stay disabled until K26 is ticked; ticking it also
// enables O3.1.
TEST_F(SettingsDialogs, ControlsReactToEachOther)
{
    setEdition(u"1"_s);
    auto model = open();
    ui::Frmset d(doc(), *model, doc().curprojname, {});
    d.show();
    d.setPage(3);
    auto *cores = child<QLineEdit>(d, u"T22"_s);
    EXPECT_FALSE(cores->isEnabled());
    EXPECT_FALSE(child<QLabel>(d, u"label_T22"_s)->isEnabled());
    child<QCheckBox>(d, u"K26"_s)->click();
    EXPECT_TRUE(cores->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(d, u"O3.1"_s)->isEnabled());
    EXPECT_TRUE(child<QLabel>(d, u"label_T22"_s)->isEnabled());

    // K20 fills the instrument list for the engineering type.
    auto *items = child<QComboBox>(d, u"C12"_s);
    // With 通信线路工程 as the type, K20 puts one instrument entry into C12. Switching C5 to 设备安装工程
    // gives two entries and sets TableTwoFlag in the model.
    child<QCheckBox>(d, u"K20"_s)->click();
    EXPECT_EQ(items->count(), 1);
    EXPECT_EQ(items->itemText(0), u"通信线路工程－按表三丙计列"_s);
    d.setPage(1);
    choose(child<QComboBox>(d, u"C5"_s), u"设备安装工程"_s);
    EXPECT_EQ(items->count(), 2);
    EXPECT_TRUE(model->flag(TableTwoFlag));

    // One option of a pair.
    child<QRadioButton>(d, u"O2.1"_s)->click();
    EXPECT_FALSE(child<QRadioButton>(d, u"O2.0"_s)->isChecked());
    EXPECT_TRUE(model->option(OptionGroup::O2, 1));
    EXPECT_TRUE(model->flag(LabourAdjustFlag));
}

TEST_F(SettingsDialogs, TabMovesThroughAPageInReadingOrder)
{
    auto model = open();
    ui::Frmset d(doc(), *model, doc().curprojname, {});
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // Focus starts at C13, and ten Tab presses yield eleven recorded names.
    child<QWidget>(d, u"C13"_s)->setFocus();
    QStringList order;
    for (int i = 0; i < 11; ++i) {
        QWidget *focus = QApplication::focusWidget();
        // An editable combo box's text field stands for the box.
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        order << (focus ? focus->objectName() : QString());
        // The key goes to the widget that really has focus, such as a combo box's inner line edit,
        // not to the named parent that was recorded.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{u"C13"_s, u"统一设置"_s, u"T0"_s, u"T3"_s, u"T1"_s, u"T2"_s,
                                  u"C0"_s, u"C1"_s, u"C2"_s, u"C9"_s, u"C10"_s}));
}

// The table grid has 15 rows, and each row's bgset id sits in column 0's UserRole. Edits are
// written to bgset at once, without confirming the dialog. Only the check-box change reaches the
// tableShown hook; the title change adds no call.
TEST_F(SettingsDialogs, TheTableSettingsAreStoredAsEdited)
{
    QList<std::pair<qint64, bool>> shownTables;
    ConfirmHooks hooks;
    hooks.tableShown = [&](qint64 id, bool on) { shownTables.append({id, on}); };
    auto model = open();
    ui::Frmset d(doc(), *model, doc().curprojname, hooks);
    QTableWidget *grid = d.tableSettings();
    ASSERT_EQ(grid->rowCount(), 15);
    const qint64 id = grid->item(1, 0)->data(Qt::UserRole).toLongLong();
    grid->item(1, 0)->setCheckState(Qt::Unchecked);
    grid->item(1, 2)->setText(u"建筑安装工程费用预算表"_s);
    EXPECT_EQ(text(u"SELECT 显示 FROM bgset WHERE id=?"_s, {id}), u"0"_s);
    EXPECT_EQ(text(u"SELECT 报表标题 FROM bgset WHERE id=?"_s, {id}), u"建筑安装工程费用预算表"_s);
    EXPECT_EQ(shownTables, (QList<std::pair<qint64, bool>>{{id, false}}));
}

TEST_F(SettingsDialogs, MaterialPriceFeesAreTypedIntoTheGrid)
{
    auto model = open();
    set(*model, {u"K1=1"_s, u"T6=50"_s});
    ASSERT_TRUE(saveset(doc(), *model));
    ASSERT_TRUE(generateMaterialFees(doc(), model->values()));
    ASSERT_TRUE(proj().exec(u"UPDATE yfset SET 费率=2.5, 费用名称='光缆运杂费(类小计×2.5%)' "
                            "WHERE 材料类别='光缆' AND 来源='自购主材' AND subsort=3"_s));

    int reloads = 0;
    // The callback counts how often the window asks for a reload.
    ui::Frmzcjs d(doc(), [&] { ++reloads; });
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTableWidget *grid = d.grid();
    // Row 0 is 光缆 and row 6 is 设备. Column 0 is read-only, column 1 shows T6's 50 and column 2
    // shows the 2.5 rate.
    EXPECT_EQ(grid->item(0, 0)->text(), u"光缆"_s);
    EXPECT_EQ(grid->item(6, 0)->text(), u"设备"_s);
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid->item(0, 1)->text(), u"50"_s);
    EXPECT_EQ(grid->item(0, 2)->text(), u"2.5"_s);

    grid->setFocus();
    grid->setCurrentCell(0, 2);
    // F2 opens the cell editor, a QLineEdit inside the grid's viewport.
    QTest::keyClick(grid, Qt::Key_F2); // the cell's editor
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), u"2.5"_s);
    editor->selectAll();
    QTest::keyClicks(editor, u"3"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits the editor from the event loop
    EXPECT_EQ(grid->item(0, 2)->text(), u"3"_s);
    child<QPushButton>(d, u"确定"_s)->click();
    EXPECT_FALSE(d.isVisible());
    // Confirming rewrites the stored name with the new rate, so 2.5 becomes ×3%. The window closes
    // and reloads once.
    EXPECT_EQ(
        text(
            u"SELECT 费用名称 FROM yfset WHERE 材料类别='光缆' AND 来源='自购主材' AND subsort=3"_s),
        u"光缆运杂费(类小计×3%)"_s);
    EXPECT_EQ(reloads, 1);
    if (!screenshotDir().isEmpty()) {
        // A second window with no callback, made only for the screenshot.
        ui::Frmzcjs again(doc(), {});
        again.show();
        again.grab().save(QDir(screenshotDir()).filePath(u"frmzcjs.png"_s));
    }
}

TEST_F(SettingsDialogs, SystemFeeRatesAreWrittenAsTheyAreTyped)
{
    // Frmfl writes the library's feilv table as each box changes; the key i25 is checked against
    // the row with 编号 '25'.
    ui::Frmfl d(lib(), prompt);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(d.selectKey(u"i25"_s));
    QLineEdit *name = d.box(FeeRateEditor::Name);
    QLineEdit *rate = d.box(FeeRateEditor::Rate);
    EXPECT_EQ(name->text(), u"税金"_s);
    EXPECT_EQ(rate->text(), u"3.41"_s);

    // Text that is not a number is stored as 0, and 3.5 is then stored as typed.
    type(rate, u"abc"_s);
    EXPECT_EQ(lib().scalar(u"SELECT 费率 FROM feilv WHERE 编号='25'"_s).toDouble(), 0.0);
    type(rate, u"3.5"_s);
    EXPECT_EQ(lib().scalar(u"SELECT 费率 FROM feilv WHERE 编号='25'"_s).toDouble(), 3.5);

    name->setFocus();
    name->selectAll();
    // Emptying the name shows the prompt and keeps 税金 stored. Typing 增值税 then stores it and
    // renames the tree node.
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_TRUE(prompt.saw(u"对不起！费率名称不能为空！"_s));
    EXPECT_EQ(lib().scalar(u"SELECT 费率名称 FROM feilv WHERE 编号='25'"_s).toString(), u"税金"_s);
    keys(name, u"增值税"_s);
    EXPECT_EQ(lib().scalar(u"SELECT 费率名称 FROM feilv WHERE 编号='25'"_s).toString(), u"增值税"_s);
    EXPECT_EQ(d.tree()->currentItem()->text(0), u"增值税"_s);

    // Selecting another node fills the boxes and writes nothing.
    ASSERT_TRUE(d.selectKey(u"i14"_s));
    EXPECT_EQ(d.box(FeeRateEditor::Formula)->text(), u"技工总工日×48"_s);
    EXPECT_EQ(lib().scalar(u"SELECT 依据和算法 FROM feilv WHERE 编号='25'"_s).toString(),
              u"(一+二+三)×3.41%"_s);
    if (!screenshotDir().isEmpty())
        d.grab().save(QDir(screenshotDir()).filePath(u"frmfl.png"_s));

    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

// The command bar opens the windows: the settings on the page of the view shown.
using SettingsCommands = SampleWindowTest;

TEST_F(SettingsCommands, TheCommandBarOpensTheSettingsWindows)
{
    // Each of the three commands has a tooltip other than 尚未提供.
    for (const QString &name : {u"miFname"_s, u"miEdjjs"_s, u"midflk"_s})
        EXPECT_NE(window->action(name)->toolTip(), u"尚未提供"_s) << name.toStdString();

    // With the TableTwo view shown, the settings command opens Frmset on page 1.
    frmys->openGroup(budget::ViewGroup::TableTwo);
    frmys->clickView(budget::View::TableTwo);
    int page = -1;
    whenShown<ui::Frmset>([&](ui::Frmset &d) {
        page = d.pages()->currentIndex();
        d.reject();
    });
    window->action(u"miFname"_s)->trigger();
    EXPECT_EQ(page, 1);

    bool fees = false;
    // The fee rate window opens with a filled tree.
    whenShown<ui::Frmfl>([&](ui::Frmfl &d) {
        fees = d.tree()->topLevelItemCount() > 0;
        d.accept();
    });
    window->action(u"midflk"_s)->trigger();
    EXPECT_TRUE(fees);

    // With the TableFour group open, the material price window opens with 7 rows.
    frmys->openGroup(budget::ViewGroup::TableFour);
    bool grid = false;
    whenShown<ui::Frmzcjs>([&](ui::Frmzcjs &d) {
        grid = d.grid()->rowCount() == 7;
        d.reject();
    });
    window->action(u"miEdjjs"_s)->trigger();
    EXPECT_TRUE(grid);
}

} // namespace telvanta::test
