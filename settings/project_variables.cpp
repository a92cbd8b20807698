// The project variables of a single project: loadset fills the settings model from xtbl and the
// library's lists, saveset writes them back.

#include "settings/project_variables.h"

#include "base/logging.h"
#include "budget/budget_document.h"
#include "budget/domain_terms.h"
#include "budget/fee_bands.h"
#include "store/database.h"
#include "store/process_state.h"
#include "store/project_queries.h"
#include "store/transaction.h"

#include <QSqlQuery>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

namespace {

// An option button's state as xtbl stores it.
QString optionText(bool on)
{
    // Written as "True" or "False"; optionState reads these back after trimming and lowering the
    // case.
    return on ? u"True"_s : u"False"_s;
}

// An option button's stored state; a text that is no boolean leaves the button as it is.
std::optional<bool> optionState(const QString &value)
{
    // Trimming and lowering the case make " TRUE " count as on, and "-1" counts as on too; a text
    // such as "yes" gives nullopt, so loadset leaves that button as it is.
    const QString v = value.trimmed().toLower();
    if (v == u"true"_s || v == u"-1"_s || v == u"1"_s)
        return true;
    if (v == u"false"_s || v == u"0"_s)
        return false;
    return std::nullopt;
}

// The first column of each row, in the order the query returns them; no rows give an empty list.
QStringList libraryNames(store::Database &lib, const QString &sql, const QVariantList &params)
{
    QStringList names;
    QSqlQuery q = lib.query(sql, params);
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

void openSettings(budget::BudgetDocument &doc, ProjectSettings &model)
{
    // loadset runs between beginLoading and finishLoading; the compilation date is set first, so a
    // stored T row with the same index, read later in loadset, replaces it.
    model.beginLoading();
    model.setText(kCompiledOn, compilationDate());
    loadset(doc, model);
    model.finishLoading();
}

void loadset(budget::BudgetDocument &doc, ProjectSettings &model)
{
    // The combo lists are filled only while the library is open; otherwise the combos keep the
    // lists they had.
    store::Database &lib = doc.libconn();
    if (lib.isOpen()) {
        // list_gs's 类别 0, 1, 2 are the companies of C0, C1, C2.
        for (const int category : {kClient, kContractor, kCompilingUnit})
            model.setList(category, libraryNames(lib, u"SELECT 公司名称 FROM list_gs WHERE 类别=?"_s,
                                                 {category}));
        // One query serves all three people combos, so they get the same list.
        const QStringList people = libraryNames(lib, u"SELECT 姓名 FROM list_bz"_s, {});
        for (const int index : {kCompiledBy, kReviewedBy, kProjectManager})
            model.setList(index, people);
    }

    store::Database &db = doc.projconn();
    // Rows are applied in insertion order, so a later row for the same control wins, and side
    // effects of one control on another happen in that order.
    QSqlQuery q = db.query(u"SELECT 变量, 编号, 值 FROM xtbl WHERE 项目编号=? ORDER BY rowid"_s,
                           {doc.curprojno});
    // Set by every row read, even one skipped below for its 编号, so such a project gets no
    // defaults.
    bool any = false;
    QString instrumentItem;
    bool hasInstrumentItem = false;
    while (q.next()) {
        any = true;
        // Upper-cased so that "c" or "o1" match their groups; any other group is ignored without a
        // log.
        const QString group = q.value(0).toString().toUpper();
        bool numeric = false;
        // A 编号 that is not an integer is logged and its row skipped.
        const int index = q.value(1).toInt(&numeric);
        const QString value = q.value(2).toString();
        if (!numeric) {
            qCDebug(lcSettings) << "loadset: no index in xtbl row" << group;
            continue;
        }
        if (group == u"C"_s) {
            model.loadCombo(index, value);
            if (index == kInstrumentItem) {
                instrumentItem = value;
                hasInstrumentItem = true;
            }
        } else if (group == u"T"_s) {
            model.setText(index, value);
        } else if (group == u"K"_s) {
            // Any nonzero leading number checks the box: "1" or "-1" check it, "0" clears it; a
            // text without a leading number is logged and the box is left as it is.
            const std::optional<double> state = budget::leadingNumber(value);
            if (state)
                model.setChecked(index, *state != 0);
            else
                qCDebug(lcSettings) << "loadset: K" << index << "is not a state:" << value;
        } else if (group == u"O1"_s || group == u"O2"_s || group == u"O3"_s) {
            const OptionGroup og = group == u"O1"_s   ? OptionGroup::O1
                                   : group == u"O2"_s ? OptionGroup::O2
                                                      : OptionGroup::O3;
            if (const std::optional<bool> on = optionState(value))
                model.loadOption(og, index, *on);
        }
    }
    // Checking K20 on the way emptied C12: it is set once more from what was read.
    if (hasInstrumentItem)
        model.loadCombo(kInstrumentItem, instrumentItem);

    // Defaults only for a single project with no xtbl rows at all.
    if (!any) {
        model.loadCombo(kDocumentKind, u"预算"_s);
        model.loadCombo(kContractMode, budget::kLabourAndMaterials);
        model.loadCombo(kContractorGrade, u"三级施工企业"_s);
        model.loadCombo(kEngineeringType, budget::kLineProject);
        model.loadCombo(kProjectClass, u"三类工程"_s);
        model.loadCombo(kRegion, budget::kPlainRegion);
    }
}

Result<void> saveset(budget::BudgetDocument &doc, ProjectSettings &model)
{
    const SettingsValues &v = model.values();

    // 1, 2. New companies and people into the library's lists.
    store::Database &lib = doc.libconn();
    // Only the library lists depend on the library being open; the project rows below are written
    // either way.
    if (lib.isOpen()) {
        // list_gs's 类别 0, 1, 2 are the companies of C0, C1, C2.
        for (const int category : {kClient, kContractor, kCompilingUnit}) {
            const QString name = v.C.at(std::size_t(category));
            // A name already in list_gs is not inserted again.
            if (name.isEmpty()
                || lib.scalar(u"SELECT count(*) FROM list_gs WHERE 公司名称=?"_s, {name}, 1).toInt()
                       > 0)
                continue;
            // A failed insert is skipped, so defbuilder changes only when a new 施工单位 was actually
            // added.
            if (!lib.exec(u"INSERT INTO list_gs (类别, 公司名称) VALUES (?, ?)"_s, {category, name}))
                continue;
            if (category == kContractor)
                doc.state().defbuilder = name;
        }
        for (const int index : {kCompiledBy, kReviewedBy, kProjectManager}) {
            const QString name = v.C.at(std::size_t(index));
            if (name.isEmpty()
                || lib.scalar(u"SELECT count(*) FROM list_bz WHERE 姓名=?"_s, {name}, 1).toInt() > 0)
                continue;
            // A failed insert of a person is ignored.
            std::ignore = lib.exec(u"INSERT INTO list_bz (姓名) VALUES (?)"_s, {name});
        }
    }

    // 3 to 7. The variables of the single project, anew.
    store::Database &db = doc.projconn();
    // The delete, the inserts and the name updates share one transaction; TELVANTA_TRY returns
    // before doc.gcname is touched when the commit fails.
    store::Transaction tx(db);
    // Rows are deleted and rewritten, so a combo or text emptied since the last save loses its
    // row.
    db.run(u"DELETE FROM xtbl WHERE 项目编号=?"_s, {doc.curprojno});
    const QString append = u"INSERT INTO xtbl (项目编号, 变量, 编号, 值) VALUES (?, ?, ?, ?)"_s;
    for (int i = 0; i < kComboCount; ++i) {
        if (!v.C.at(std::size_t(i)).isEmpty())
            db.run(append, {doc.curprojno, u"C"_s, i, v.C.at(std::size_t(i))});
    }
    // This update has no 项目编号 condition: every single project's C row with the document-kind index
    // gets this one value.
    if (v.unify)
        db.run(u"UPDATE xtbl SET 值=? WHERE 变量='C' AND 编号=?"_s,
               {v.documentKind(), kDocumentKind});
    for (int i = 0; i < kTextCount; ++i) {
        if (!v.T.at(std::size_t(i)).isEmpty())
            db.run(append, {doc.curprojno, u"T"_s, i, v.T.at(std::size_t(i))});
    }
    // Check boxes are always written, as "1" or "0", which loadset reads with leadingNumber.
    for (int i = 0; i < kCheckCount; ++i)
        db.run(append, {doc.curprojno, u"K"_s, i, v.K.at(std::size_t(i)) ? u"1"_s : u"0"_s});
    // Two, two and four option buttons in groups O1, O2 and O3.
    for (int i = 0; i < 2; ++i)
        db.run(append, {doc.curprojno, u"O1"_s, i, optionText(v.O1.at(std::size_t(i)))});
    for (int i = 0; i < 2; ++i)
        db.run(append, {doc.curprojno, u"O2"_s, i, optionText(v.O2.at(std::size_t(i)))});
    for (int i = 0; i < 4; ++i)
        db.run(append, {doc.curprojno, u"O3"_s, i, optionText(v.O3.at(std::size_t(i)))});

    // 8. The display name; a single project whose settings hold no name keeps its own.
    const QString name = displayName(v);
    QString shownName = doc.gcname;
    const bool named = !v.singleProjectName().isEmpty();
    // gcxx is renamed only for a named project that is not new, whose name changed and whose
    // number projectNumberUsed finds; otherwise the shown name stays doc.gcname.
    if (named && model.caption != Caption::NewProject && name != doc.gcname
        && store::projectNumberUsed(db, doc.curprojno, false)) {
        db.run(u"UPDATE gcxx SET 项目名称=? WHERE 项目编号=?"_s, {name, doc.curprojno});
        shownName = name;
    }
    if (named) // a failure makes the unit refuse to commit
        std::ignore = store::storeShownProjectName(db, name);
    TELVANTA_TRY(tx.commit());
    doc.gcname = shownName;

    // 9. The globals the settings carry.
    bool numeric = false;
    // exrate changes only for a number, e.g. " 6.5 " gives 6.5; an empty or non-numeric T21 leaves
    // it as it was.
    const double rate = v.yuanAmount().trimmed().toDouble(&numeric);
    if (numeric)
        doc.exrate = rate;
    // These two are set after every successful commit, whatever their earlier values.
    doc.cableequip = v.cablesAsEquipment();
    doc.cablesupplied = v.cablesSupplied();
    return {};
}

QList<TableSetting> tableSettings(budget::BudgetDocument &doc)
{
    QList<TableSetting> out;
    QSqlQuery q = doc.projconn().query(
        u"SELECT 显示, 表格名称, 报表标题, 表格编号, id FROM bgset ORDER BY id"_s);
    while (q.next())
        out.append({q.value(0).toBool(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toLongLong()});
    return out;
}

Result<void> setTableSetting(budget::BudgetDocument &doc, qint64 id, const QString &column,
                             const QVariant &value)
{
    // The column name goes into the statement text, so only these four names pass; the value and
    // id are bound as parameters.
    static const QStringList columns{u"显示"_s, u"表格名称"_s, u"报表标题"_s, u"表格编号"_s};
    if (!columns.contains(column))
        return Error{u"表格设置没有这一列："_s + column, ErrorKind::Input};
    store::Database &db = doc.projconn();
    return db.exec(u"UPDATE bgset SET "_s + db.column(u"bgset"_s, column) + u"=? WHERE id=?"_s,
                   {value, id});
}

} // namespace telvanta::settings
