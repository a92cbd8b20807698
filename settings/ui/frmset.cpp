/*
 * Builds the project settings dialog from tables. kPages gives the tabs, kFrames places frames in
 * each page's grid, and kPlaces places one control per project variable. The first letter of a
 * control's name picks its kind: K for a check box, O for an option button, C for a combo box, T
 * for a text box. Each user edit goes into the ProjectSettings model, and refresh() then re-reads
 * visibility, enabled state and value for every control from the model. The table-settings grid is
 * written row by row as it is edited. accept() stores everything through confirmSettings, and
 * reject() marks B2 stale.
 */
#include "settings/ui/frmset.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "settings/dispatch_hint.h"
#include "settings/project_variables.h"
#include "settings/ui/dialog_buttons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvanta::settings::ui {

using namespace Qt::StringLiterals;

namespace {

// The check box "统一设置": not a project variable, applied on confirmation.
const QString kUnify = u"统一设置"_s;

// A page's index in this array is its tab index, which kFrames, pageForView and setPage use.
const char16_t *const kPages[] = {u"基本信息", u"工程信息", u"材料选项", u"设置选项", u"高级选项"};

// A frame of a page and its place in the page's grid. A frame without a title (nullptr) is a
// plain area; an empty title is a box without a caption.
struct Frame
{
    // The index into kPages.
    int page;
    const char16_t *title;
    // The frame's cell and spans in its page's grid.
    int row, column, rowSpan, columnSpan;
};

// Each value is the index of its entry in kFrames and in frameGrids, which build() fills in
// kFrames order, so the two lists must keep the same order.
enum FrameId {
    Basic,
    Project,
    Distances,
    Transfer,
    MainMaterials,
    SuppliedMaterials,
    Purchases,
    Others,
    TableOne,
    TableTwo,
    TableFive,
    Discounts,
    LongDistance,
    ExchangeRate,
    LabourPrices,
    FrameCount
};

// For example, Distances sits on page 2 at row 0 and spans two columns, and Others spans all three
// columns of row 2.
const Frame kFrames[FrameCount] = {
    {0, nullptr, 0, 0, 1, 1},
    {1, nullptr, 0, 0, 1, 1},
    {2, u"材料运距(公里)", 0, 0, 1, 2},
    {2, u"供销部门手续费(设备)", 0, 2, 1, 1},
    {2, u"主要材料选项", 1, 0, 1, 1},
    {2, u"局领材料设备选项", 1, 1, 1, 1},
    {2, u"设备工具购置费选项", 1, 2, 1, 1},
    {2, u"其他选项", 2, 0, 1, 3},
    {3, u"表一(选项)", 0, 0, 2, 1},
    {3, u"表二(选项)", 0, 1, 2, 1},
    {3, u"表五甲(选项)", 0, 2, 1, 1},
    {3, u"折扣设置", 1, 2, 1, 1},
    {3, u"", 2, 0, 1, 3},
    {4, u"人民币汇率", 0, 0, 1, 1},
    {4, u"自定义工日单价", 0, 1, 1, 1},
};

// A control's place: which project variable it holds (its name), its frame, row and column (of
// two) in the frame, how many columns it spans, and its unit. Labels and option captions are the
// variables' (budget/variable_names.h); check boxes take their caption from the model (it
// changes with the edition). A combo box or text box without a label spans its columns.
struct Place
{
    // The letter picks the widget kind in build, connectControl and refresh, and the number after
    // it is the model's index. For example, "T25" gives index 25.
    const char16_t *control;
    // The column is 0 or 1 and the span is 1 or 2. Each counts as three grid columns.
    int frame, row, column, span;
    const char16_t *unit;
};

// C6 and C14 share one cell, and both take the type-class label.
const Place kPlaces[] = {
    // 基本信息
    {u"C13", Basic, 0, 0, 1, nullptr},
    {u"统一设置", Basic, 0, 1, 1, nullptr},
    {u"T0", Basic, 1, 0, 1, nullptr},
    {u"T3", Basic, 1, 1, 1, nullptr},
    {u"T1", Basic, 2, 0, 2, nullptr},
    {u"T2", Basic, 3, 0, 2, nullptr},
    {u"C0", Basic, 4, 0, 2, nullptr},
    {u"C1", Basic, 5, 0, 2, nullptr},
    {u"C2", Basic, 6, 0, 2, nullptr},
    {u"C9", Basic, 7, 0, 1, nullptr},
    {u"C10", Basic, 7, 1, 1, nullptr},
    {u"C11", Basic, 8, 0, 1, nullptr},
    // 工程信息
    {u"C3", Project, 0, 0, 1, nullptr},
    {u"C4", Project, 0, 1, 1, nullptr},
    {u"C5", Project, 1, 0, 1, nullptr},
    {u"C6", Project, 1, 1, 1, nullptr},
    {u"C14", Project, 1, 1, 1, nullptr},
    {u"C7", Project, 2, 0, 1, nullptr},
    {u"C8", Project, 2, 1, 1, nullptr},
    {u"T4", Project, 3, 0, 1, u"公里"},
    {u"T5", Project, 3, 1, 1, u"工日"},
    {u"O2.0", Project, 4, 0, 1, nullptr},
    {u"O2.1", Project, 4, 1, 1, nullptr},
    {u"K27", Project, 5, 0, 2, nullptr},
    {u"K30", Project, 6, 0, 2, nullptr},
    {u"K31", Project, 7, 0, 2, nullptr},
    {u"K33", Project, 8, 0, 2, nullptr},
    // 材料选项
    {u"T6", Distances, 0, 0, 1, nullptr},
    {u"T7", Distances, 0, 1, 1, nullptr},
    {u"T8", Distances, 1, 0, 1, nullptr},
    {u"T9", Distances, 1, 1, 1, nullptr},
    {u"T10", Distances, 2, 0, 1, nullptr},
    {u"T11", Distances, 2, 1, 1, nullptr},
    {u"T12", Distances, 3, 0, 1, nullptr},
    {u"O1.0", Transfer, 0, 0, 1, nullptr},
    {u"O1.1", Transfer, 1, 0, 1, nullptr},
    {u"K0", MainMaterials, 0, 0, 1, nullptr},
    {u"K1", MainMaterials, 1, 0, 1, nullptr},
    {u"K2", MainMaterials, 2, 0, 1, nullptr},
    {u"K3", MainMaterials, 3, 0, 1, nullptr},
    {u"K4", SuppliedMaterials, 0, 0, 1, nullptr},
    {u"K5", SuppliedMaterials, 1, 0, 1, nullptr},
    {u"K6", SuppliedMaterials, 2, 0, 1, nullptr},
    {u"K7", SuppliedMaterials, 3, 0, 1, nullptr},
    {u"K8", Purchases, 0, 0, 1, nullptr},
    {u"K9", Purchases, 1, 0, 1, nullptr},
    {u"K10", Purchases, 2, 0, 1, nullptr},
    {u"K11", Purchases, 3, 0, 1, nullptr},
    {u"K29", Others, 0, 0, 1, nullptr},
    {u"K34", Others, 0, 1, 1, nullptr},
    {u"K36", Others, 1, 0, 1, nullptr},
    {u"K37", Others, 1, 1, 1, nullptr},
    {u"K39", Others, 2, 0, 1, nullptr},
    {u"K38", Others, 2, 1, 1, nullptr},
    {u"K40", Others, 3, 0, 1, nullptr},
    // 设置选项
    {u"K12", TableOne, 0, 0, 1, nullptr},
    {u"K13", TableOne, 1, 0, 1, nullptr},
    {u"K14", TableOne, 2, 0, 1, nullptr},
    {u"K15", TableOne, 3, 0, 1, nullptr},
    {u"K16", TableOne, 4, 0, 1, nullptr},
    {u"K17", TableOne, 5, 0, 1, nullptr},
    {u"K32", TableOne, 6, 0, 1, nullptr},
    {u"T14", TableOne, 7, 0, 1, nullptr},
    {u"T25", TableOne, 8, 0, 1, u"元/人"},
    {u"K18", TableTwo, 0, 0, 1, nullptr},
    {u"K19", TableTwo, 1, 0, 1, nullptr},
    {u"K20", TableTwo, 2, 0, 1, nullptr},
    {u"C12", TableTwo, 3, 0, 1, nullptr},
    {u"T15", TableTwo, 4, 0, 1, nullptr},
    {u"K22", TableTwo, 5, 0, 1, nullptr},
    {u"K23", TableTwo, 6, 0, 1, nullptr},
    {u"K25", TableTwo, 7, 0, 1, nullptr},
    {u"K35", TableTwo, 8, 0, 1, nullptr},
    {u"K24", TableFive, 0, 0, 1, nullptr},
    {u"K28", TableFive, 1, 0, 1, nullptr},
    {u"T16", TableFive, 2, 0, 1, nullptr},
    {u"T26", Discounts, 0, 0, 1, nullptr},
    {u"T27", Discounts, 1, 0, 1, nullptr},
    {u"T13", Discounts, 2, 0, 1, nullptr},
    {u"T24", Discounts, 3, 0, 1, nullptr},
    {u"T28", Discounts, 4, 0, 1, nullptr},
    {u"K21", Discounts, 5, 0, 1, nullptr},
    {u"K26", LongDistance, 0, 0, 2, nullptr},
    {u"O3.0", LongDistance, 1, 0, 1, nullptr},
    {u"O3.1", LongDistance, 1, 1, 1, nullptr},
    {u"O3.2", LongDistance, 2, 0, 1, nullptr},
    {u"O3.3", LongDistance, 2, 1, 1, nullptr},
    {u"T22", LongDistance, 3, 0, 1, nullptr},
    {u"T23", LongDistance, 3, 1, 1, nullptr},
    // 高级选项
    {u"C15", ExchangeRate, 0, 0, 2, nullptr},
    {u"T20", ExchangeRate, 1, 0, 1, nullptr},
    {u"T21", ExchangeRate, 1, 1, 1, nullptr},
    {u"T17", LabourPrices, 0, 0, 1, nullptr},
    {u"T18", LabourPrices, 1, 0, 1, nullptr},
    {u"T19", LabourPrices, 2, 0, 1, nullptr},
};

// The tooltips of the controls that have one.
const std::pair<const char16_t *, const char16_t *> kTips[] = {
    {u"T13", u"如录入大于100的值,自动按增加百分比计算"},
    {u"K35", u"如表二进行打折时,主材不参与打折"},
    {u"统一设置", u"统一设置所有工程的文件类型"},
};

// The option button named "O2.1": its group and index.
std::pair<OptionGroup, int> optionOf(const QString &name)
{
    // Any second character other than '1' or '2' gives O3. The index is the text after "On.", so
    // "O3.2" gives O3 and 2.
    const OptionGroup group = name.at(1) == u'1'   ? OptionGroup::O1
                              : name.at(1) == u'2' ? OptionGroup::O2
                                                   : OptionGroup::O3;
    return {group, name.mid(3).toInt()};
}

} // namespace

// For example, View::TableTwo opens 工程信息. Views not listed here open 材料选项, and no view opens page
// 4.
int pageForView(budget::View view)
{
    using budget::View;
    if (view == View::TableOne || view == View::Quotas || view == View::OtherCosts)
        return 3;
    if (view == View::TableTwo)
        return 1;
    if (view == View::Reports)
        return 0;
    return 2;
}

Frmset::Frmset(budget::BudgetDocument &doc, ProjectSettings &model, const QString &selectedNode,
               const ConfirmHooks &hooks, QWidget *parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_model(model)
    , m_selectedNode(selectedNode)
    , m_hooks(hooks)
{
    setObjectName(u"Frmset"_s);
    switch (model.caption) {
    case Caption::Settings:
        setWindowTitle(u"工程设置"_s);
        break;
    case Caption::NewProject:
        setWindowTitle(u"新建工程"_s);
        break;
    case Caption::Imported:
        setWindowTitle(u"导入工程"_s);
        break;
    }
    setFont(QFont(u"宋体"_s, 9));
    build();
    refresh();
    // Comes after refresh(), so the size hints that fitPages measures count only the controls the
    // model shows.
    fitPages();
}

void Frmset::build()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"pages"_s);
    QList<QGridLayout *> pageGrids;
    QList<QWidget *> pageWidgets;
    for (const char16_t *title : kPages) {
        // Each page sits in a scroll area, so a page taller than the window scrolls instead of
        // clipping.
        auto *scroll = new QScrollArea(m_tabs);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *page = new QWidget(scroll);
        auto *grid = new QGridLayout(page);
        scroll->setWidget(page);
        m_tabs->addTab(scroll, QString::fromUtf16(title));
        pageGrids << grid;
        pageWidgets << page;
    }

    // The frames, each with a grid of two columns of (label, box, unit).
    QList<QGridLayout *> frameGrids;
    QHash<int, QGroupBox *> boxes;
    for (int f = 0; f < FrameCount; ++f) {
        const Frame &frame = kFrames[f];
        QWidget *area = nullptr;
        // Only titled frames go into m_frames, and refresh hides a titled frame when none of its
        // controls are shown. Plain areas are never hidden.
        if (frame.title) {
            auto *box = new QGroupBox(QString::fromUtf16(frame.title), pageWidgets.at(frame.page));
            m_frames << box;
            boxes.insert(f, box);
            area = box;
        } else {
            area = new QWidget(pageWidgets.at(frame.page));
        }
        auto *grid = new QGridLayout(area);
        // A plain area has no margins, so its controls line up with the page.
        if (!frame.title)
            grid->setContentsMargins(0, 0, 0, 0);
        pageGrids.at(frame.page)
            ->addWidget(area, frame.row, frame.column, frame.rowSpan, frame.columnSpan,
                        Qt::AlignTop);
        // frameGrids is indexed by FrameId.
        frameGrids << grid;
    }

    QHash<QString, QButtonGroup *> optionGroups;
    for (const Place &place : kPlaces) {
        const QString name = QString::fromUtf16(place.control);
        QWidget *parent = frameGrids.at(place.frame)->parentWidget();
        QGridLayout *grid = frameGrids.at(place.frame);
        // Column 0 starts at grid column 0 and column 1 at grid column 3, with three columns each
        // for label, box and unit.
        const int column = place.column * 3;
        const QString label = name == kUnify ? kUnify : variableCaption(name);
        QWidget *widget = nullptr;
        bool boxWithLabel = false;
        if (name == kUnify) {
            widget = new QCheckBox(label, parent);
        } else if (name.startsWith(u'K')) {
            widget = new QCheckBox(m_model.checkCaption(name.mid(1).toInt()), parent);
        } else if (name.startsWith(u'O')) {
            auto *button = new QRadioButton(label, parent);
            // O3 holds two pairs: 0–1 and 2–3.
            const auto [group, index] = optionOf(name);
            // The group key is "O1a", "O2a", "O3a" for O3 options 0–1, or "O3b" for options 2–3.
            // Each key gets its own exclusive QButtonGroup, so the two O3 pairs are chosen
            // independently.
            const QString pair = name.left(2)
                                 + (group == OptionGroup::O3 && index >= 2 ? u"b"_s : u"a"_s);
            QButtonGroup *&buttons = optionGroups[pair];
            if (!buttons)
                buttons = new QButtonGroup(this);
            buttons->addButton(button);
            widget = button;
        } else if (name.startsWith(u'C')) {
            const int index = name.mid(1).toInt();
            auto *box = new QComboBox(parent);
            box->setEditable(!ProjectSettings::listOnly(index));
            box->setInsertPolicy(QComboBox::NoInsert);
            // Long list texts (the instrument fee items) do not widen the dialog.
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(12);
            widget = box;
            // A combo box whose variable caption is empty gets no label and spans its columns.
            boxWithLabel = !label.isEmpty();
        } else {
            auto *box = new QLineEdit(parent);
            box->setMinimumWidth(110);
            widget = box;
            boxWithLabel = true;
        }
        widget->setObjectName(name);
        m_controls.insert(name, widget);
        if (boxWithLabel) {
            auto *caption = new QLabel(name == u"C6"_s || name == u"C14"_s
                                           ? m_model.typeClassLabel()
                                           : label,
                                       parent);
            caption->setObjectName(u"label_"_s + name);
            caption->setBuddy(widget);
            grid->addWidget(caption, place.row, column);
            m_labels.insert(name, caption);
            // A span of 1 gives the box one grid column with the unit right after it. A span of 2
            // gives the box four columns (grid columns 1 to 4) with the unit at column 5.
            const int span = place.span * 3 - 2;
            grid->addWidget(widget, place.row, column + 1, 1, span);
            if (place.unit) {
                auto *unit = new QLabel(QString::fromUtf16(place.unit), parent);
                grid->addWidget(unit, place.row, column + 1 + span);
                m_units.insert(name, unit);
            }
        } else {
            // Without a label, the widget takes all its columns. For example, K27 with span 2
            // covers grid columns 0 to 5.
            grid->addWidget(widget, place.row, column, 1, place.span * 3);
        }
        connectControl(name, widget);
    }
    // The dispatch distance and the 35 km box must agree: the hint below them says when not.
    m_dispatchHint = new QLabel(frameGrids.at(Project)->parentWidget());
    m_dispatchHint->setObjectName(u"dispatchHint"_s);
    m_dispatchHint->setWordWrap(true);
    m_dispatchHint->setStyleSheet(
        u"QLabel { color: #a03000; background: #fff4d6; padding: 3px; }"_s);
    m_dispatchHint->hide();
    frameGrids.at(Project)->addWidget(m_dispatchHint, 9, 0, 1, 6);
    // Every name in kTips must also be in kPlaces, because m_controls.value returns null for a
    // name it lacks.
    for (const auto &[control, tip] : kTips)
        m_controls.value(QString::fromUtf16(control))->setToolTip(QString::fromUtf16(tip));
    for (QGridLayout *grid : frameGrids) {
        // Text boxes take the free width; labels and units keep theirs.
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(4, 1);
        // The second column keeps its distance from the first one's units.
        grid->setColumnMinimumWidth(2, 36);
    }
    // A stretch row after the last row keeps the frames at the top of the page.
    for (int p = 0; p < pageGrids.size(); ++p)
        pageGrids.at(p)->setRowStretch(pageGrids.at(p)->rowCount(), 1);

    // 高级选项: the table settings below the exchange rate.
    auto *tablesFrame = new QGroupBox(u"表格设置"_s, pageWidgets.at(4));
    buildTableSettings(tablesFrame);
    pageGrids.at(4)->addWidget(tablesFrame, 1, 0, 1, 2);
    pageGrids.at(4)->setRowStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(okCancelButtons(this));
}

void Frmset::fitPages()
{
    // The dialog is at most 1366×768, or the available screen if smaller, less 40×80 for the
    // window frame.
    QSize screen(1366, 768);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        screen = screen.boundedTo(s->availableSize());
    resize(preferredSize().boundedTo(screen - QSize(40, 80)));
}

QSize Frmset::preferredSize() const
{
    // The largest page, as the edition shows it.
    QSize size;
    for (int p = 0; p < m_tabs->count(); ++p) {
        if (auto *scroll = qobject_cast<QScrollArea *>(m_tabs->widget(p))) {
            // Polishing first makes sizeHint use the style's fonts and margins, not the defaults.
            scroll->widget()->ensurePolished(); // the style's fonts and margins
            size = size.expandedTo(scroll->widget()->sizeHint());
        }
    }
    return size + QSize(72, 130); // tab frame, scroll bar, margins and buttons
}

void Frmset::buildTableSettings(QWidget *frame)
{
    // Column 0 is a check item carrying the row's id in UserRole. The other columns are editable
    // texts.
    m_tables = new QTableWidget(frame);
    m_tables->setObjectName(u"表格设置"_s);
    m_tables->setColumnCount(4);
    m_tables->setHorizontalHeaderLabels({u"显示"_s, u"表格名称"_s, u"报表标题"_s, u"表格编号"_s});
    m_tables->verticalHeader()->hide();
    m_tables->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_tables->horizontalHeader()->setStretchLastSection(true);
    const QList<TableSetting> rows = settings::tableSettings(m_doc);
    m_tables->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const TableSetting &row = rows.at(r);
        auto *shown = new QTableWidgetItem;
        shown->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        shown->setCheckState(row.shown ? Qt::Checked : Qt::Unchecked);
        shown->setData(Qt::UserRole, row.id);
        m_tables->setItem(r, 0, shown);
        m_tables->setItem(r, 1, new QTableWidgetItem(row.name));
        m_tables->setItem(r, 2, new QTableWidgetItem(row.title));
        m_tables->setItem(r, 3, new QTableWidgetItem(row.number));
    }
    // The titles are the longest texts: they take the room the numbers do not need.
    const int widths[] = {40, 140, 380, 60};
    for (int c = 0; c < 4; ++c)
        m_tables->setColumnWidth(c, widths[c]);
    m_tables->verticalHeader()->setDefaultSectionSize(m_tables->fontMetrics().height() + 8);
    m_tables->setMinimumHeight(200);
    // Connected only after the rows are filled, so filling them writes nothing to the document.
    connect(m_tables, &QTableWidget::itemChanged, this, &Frmset::tableSettingChanged);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(m_tables);
}

// The row's id comes from its column-0 item, and a row without an id is ignored. tableShown runs
// only when setTableSetting succeeds. A failed text write is ignored, and the grid keeps the typed
// text.
void Frmset::tableSettingChanged(QTableWidgetItem *item)
{
    // The header texts double as the names of the fields written to setTableSetting.
    static const QString columns[] = {u"显示"_s, u"表格名称"_s, u"报表标题"_s, u"表格编号"_s};
    const qint64 id = m_tables->item(item->row(), 0)
                          ? m_tables->item(item->row(), 0)->data(Qt::UserRole).toLongLong()
                          : 0;
    if (id == 0 || item->column() < 0 || item->column() > 3)
        return;
    if (item->column() == 0) {
        const bool shown = item->checkState() == Qt::Checked;
        if (setTableSetting(m_doc, id, columns[0], shown) && m_hooks.tableShown)
            m_hooks.tableShown(id, shown);
    } else {
        std::ignore = setTableSetting(m_doc, id, columns[item->column()], item->text());
    }
}

// Check boxes, options and text boxes listen to clicked, activated or textEdited, which only user
// actions emit, so refresh() setting values does not write back into the model. An editable combo
// box listens to currentTextChanged, which also fires when refresh() clears or sets it, so
// m_filling guards it.
void Frmset::connectControl(const QString &name, QWidget *widget)
{
    if (name == kUnify) {
        // 统一设置 only records the flag. Nothing depends on it until confirmation, so no refresh
        // follows.
        connect(static_cast<QCheckBox *>(widget), &QCheckBox::clicked, this,
                [this](bool on) { m_model.values().unify = on; });
        return;
    }
    const int index = name.mid(1).toInt();
    switch (name.at(0).unicode()) {
    case u'K':
        connect(static_cast<QCheckBox *>(widget), &QCheckBox::clicked, this, [this, index](bool on) {
            m_model.setChecked(index, on);
            refresh();
        });
        break;
    case u'O':
        connect(static_cast<QRadioButton *>(widget), &QRadioButton::clicked, this, [this, name] {
            const auto [group, option] = optionOf(name);
            m_model.clickOption(group, option);
            refresh();
        });
        break;
    case u'T':
        connect(static_cast<QLineEdit *>(widget), &QLineEdit::textEdited, this,
                [this, index](const QString &text) {
                    m_model.setText(index, text);
                    refresh();
                });
        break;
    case u'C': {
        auto *box = static_cast<QComboBox *>(widget);
        if (box->isEditable()) {
            connect(box, &QComboBox::currentTextChanged, this, [this, index](const QString &text) {
                if (m_filling)
                    return;
                m_model.chooseCombo(index, text);
                refresh();
            });
        } else {
            connect(box, &QComboBox::activated, this, [this, box, index](int row) {
                m_model.chooseCombo(index, box->itemText(row));
                refresh();
            });
        }
        break;
    }
    default:
        break;
    }
}

// m_filling stays true throughout, so the combo boxes' text changes made here are not taken as
// user choices.
void Frmset::refresh()
{
    m_filling = true;
    // Collects the parents of the visible controls. A titled frame none of whose controls are
    // visible is hidden below.
    QSet<QObject *> shownParents;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        const QString &name = it.key();
        QWidget *widget = it.value();
        const bool unify = name == kUnify;
        const bool visible = unify || m_model.isVisible(name);
        const bool enabled = unify || m_model.isEnabled(name);
        widget->setVisible(visible);
        widget->setEnabled(enabled);
        for (QLabel *label : {m_labels.value(name), m_units.value(name)}) {
            if (label) {
                label->setVisible(visible);
                label->setEnabled(enabled);
            }
        }
        if (visible)
            shownParents.insert(widget->parent());
        if (unify) {
            static_cast<QCheckBox *>(widget)->setChecked(m_model.values().unify);
            continue;
        }
        const int index = name.mid(1).toInt();
        switch (name.at(0).unicode()) {
        case u'K':
            static_cast<QCheckBox *>(widget)->setChecked(m_model.checked(index));
            break;
        case u'O': {
            auto *button = static_cast<QRadioButton *>(widget);
            const auto [group, option] = optionOf(name);
            // An exclusive group cannot show both buttons of a pair unselected.
            button->group()->setExclusive(false);
            button->setChecked(m_model.option(group, option));
            button->group()->setExclusive(true);
            break;
        }
        case u'T': {
            auto *box = static_cast<QLineEdit *>(widget);
            // Setting only when the text differs keeps the cursor in place in the box being typed
            // into, since that box's text already equals the model's.
            if (box->text() != m_model.text(index))
                box->setText(m_model.text(index));
            break;
        }
        case u'C': {
            auto *box = static_cast<QComboBox *>(widget);
            const QStringList list = m_model.list(index);
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            // The list is rebuilt only when it changed, because clear() would lose the current
            // entry.
            if (items != list) {
                box->clear();
                box->addItems(list);
            }
            const QString text = m_model.combo(index);
            if (box->isEditable()) {
                if (box->currentText() != text)
                    box->setCurrentText(text);
            } else {
                // A stored text that the edition's list lacks is shown as it is stored.
                box->setCurrentIndex(box->findText(text));
                box->setPlaceholderText(box->currentIndex() < 0 ? text : QString());
            }
            break;
        }
        default:
            break;
        }
    }
    for (QGroupBox *frame : std::as_const(m_frames))
        frame->setVisible(shownParents.contains(frame));
    // The hint shows only while K33 is visible, and an empty hint hides the label.
    const QString hint = m_model.isVisible(u"K33"_s)
                             ? settings::dispatchHint(m_model.values(), m_model.libedition())
                             : QString();
    m_dispatchHint->setText(hint);
    m_dispatchHint->setVisible(!hint.isEmpty());
    m_filling = false;
}

void Frmset::setPage(int page)
{
    // Out-of-range pages are clamped, so 7 opens the last tab and -1 the first.
    m_tabs->setCurrentIndex(std::clamp(page, 0, m_tabs->count() - 1));
}

void Frmset::accept()
{
    // The hooks are copied, so the default progress is added only for this confirmation. The
    // lambda reports success for Done and for RecalculationFailed, the two outcomes in which the
    // settings were stored.
    ConfirmHooks hooks = m_hooks;
    if (!hooks.progress)
        hooks.progress = &m_doc.prompt().progress();
    ConfirmResult confirmed;
    const auto confirm = [&] {
        confirmed = confirmSettings(m_doc, m_model, m_selectedNode, hooks);
        return confirmed.outcome == Confirmation::Done
               || confirmed.outcome == Confirmation::RecalculationFailed;
    };
    // The settings of the single project shown are one step of its undo history.
    if (m_model.caption == Caption::Settings && hooks.undoable)
        hooks.undoable(confirm);
    else
        confirm();
    m_result = confirmed.outcome;
    switch (m_result) {
    // Refused and Failed return without closing. Only Done and RecalculationFailed close the
    // dialog.
    case Confirmation::Refused:
        // addgc has shown its message; the dialog stays open for another number or name.
        return;
    case Confirmation::Failed:
        // Nothing is stored; the dialog stays open with what was entered.
        m_doc.prompt().warn(u"保存失败，设置未改变："_s + confirmed.error.message);
        return;
    case Confirmation::RecalculationFailed:
        // The settings are stored; the figures are not up to date.
        m_doc.prompt().warn(u"设置已保存，但造价计算失败："_s + confirmed.error.message);
        break;
    case Confirmation::Done:
        break;
    }
    QDialog::accept();
}

void Frmset::reject()
{
    // Set on every cancel, whether or not anything was changed.
    m_doc.b2stale = true;
    QDialog::reject();
}

} // namespace telvanta::settings::ui
