// The survey and design fee calculator's state in the project file (xtxx) and the fee it writes
// into table five.

#include "calculators/design_fee_project.h"

#include "budget/budget_document.h"
#include "budget/table_five.h"
#include "budget/table_one.h"
#include "store/database.h"
#include "store/transaction.h"

#include <QHash>
#include <QSqlQuery>

namespace telvanta::calculators {

using namespace Qt::StringLiterals;

namespace {

// Cells of a stored row are joined by the full-width "；" and each row, the last one included, ends
// with "|".
const QString cellSeparator = u"；"_s;
const QString rowSeparator = u"|"_s;

// A text as it goes between the separators: they never occur inside it.
QString clean(QString text)
{
    // Both separators are removed, not escaped, so a stored text always splits back into the same
    // cells: a 工作内容 "A|B" is stored as "AB". This is why restoreState compares clean(work) with
    // the stored cell.
    return text.remove(cellSeparator).remove(rowSeparator);
}

// The stored rows of a state text, the empty tail after the last "|" left out.
QStringList storedRows(const QString &text)
{
    // Only the last empty part is dropped: "x；y|" gives one row "x；y", and an empty text gives no
    // rows at all.
    QStringList rows = text.split(rowSeparator);
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

QString state(bool checked)
{
    // restoreState reads only "1" as checked, so any other stored value counts as unchecked.
    return checked ? u"1"_s : u"2"_s;
}

} // namespace

QString feeLineName()
{
    return u"勘察设计费"_s;
}

QList<std::pair<QString, QString>> stateRows(const DesignFeeCalculator &calculator)
{
    // Each design row is stored as basis；amount| in table order; restoreState puts them back by
    // position.
    QString design;
    for (const DesignFeeCalculator::DesignRow &row : calculator.designRows)
        design += clean(row.basis) + cellSeparator + clean(row.amount) + rowSeparator;
    QString adjustments;
    for (qsizetype i = 0; i < calculator.adjustments.size(); ++i) {
        const DesignFeeCalculator::Adjustment &a = calculator.adjustments.at(i);
        // Only checked rows are stored, so state(a.selected) is always "1" here; restoreState
        // unchecks every row first.
        if (!a.selected)
            continue;
        // Rows carry their 1-based number: the third row, checked, coefficient "1.2", not
        // separate, gives "3；1；<work>；1.2；2|".
        adjustments += QString::number(i + 1) + cellSeparator + state(a.selected) + cellSeparator
                       + clean(a.work) + cellSeparator + clean(a.coefficient) + cellSeparator
                       + state(a.separate) + rowSeparator;
    }
    QString fields;
    // Each text field is followed by "|", in the order setTextFields takes them back.
    for (const QString &field : calculator.textFields())
        fields += clean(field) + rowSeparator;
    // These three are whole values, stored without clean().
    return {{u"电力类别"_s, calculator.serviceType},
            {u"勘察阶段"_s, calculator.stage},
            {u"工程类型"_s, calculator.complexity},
            {u"设计表"_s, design},
            {u"附加系数"_s, adjustments},
            {u"设计数据"_s, fields}};
}

Result<bool> restoreState(store::Database &project, DesignFeeCalculator &calculator)
{
    QSqlQuery q = project.query(
        u"SELECT mc, nr FROM xtxx WHERE mc IN ('电力类别','勘察阶段','工程类型','设计表','附加系数','设计数据')"_s);
    if (!q.isActive())
        return store::Database::lastFailure();
    QHash<QString, QString> stored;
    while (q.next()) {
        // For a name stored more than once, only the first row the query returns is used.
        if (!stored.contains(q.value(0).toString()))
            stored.insert(q.value(0).toString(), q.value(1).toString());
    }
    // Without 电力类别 the other stored rows are ignored.
    if (!stored.contains(u"电力类别"_s)) {
        calculator.computeDefaults();
        return false;
    }
    calculator.serviceType = stored.value(u"电力类别"_s);
    // setServiceType refills the lists and takes their first entries, so it has to run before
    // complexity, stage, adjustments and fields are restored, or it would overwrite them.
    calculator.setServiceType(calculator.serviceType);

    const QStringList design = storedRows(stored.value(u"设计表"_s));
    // Extra stored rows are ignored and missing ones leave the shipped rows as they are; a missing
    // cell reads as empty.
    for (qsizetype i = 0; i < design.size() && i < calculator.designRows.size(); ++i) {
        const QStringList cells = design.at(i).split(cellSeparator);
        calculator.designRows[i].basis = cells.value(0);
        calculator.designRows[i].amount = cells.value(1);
    }

    const QString complexity = stored.value(u"工程类型"_s);
    // A stored name no longer in the type's list is skipped, keeping the first entry chosen above.
    if (calculator.complexityNames().contains(complexity))
        calculator.setComplexity(complexity);
    const QString stage = stored.value(u"勘察阶段"_s);
    if (calculator.stageNames().contains(stage))
        calculator.setStage(stage);

    QList<DesignFeeCalculator::Adjustment> &adjustments = calculator.adjustments;
    if (stored.contains(u"附加系数"_s)) {
        // The stored rows are the checked ones: every other row is unchecked. A row is found by
        // its number when its 工作内容 still matches, else by its 工作内容.
        for (DesignFeeCalculator::Adjustment &a : adjustments)
            a.selected = false;
        for (const QString &row : storedRows(stored.value(u"附加系数"_s))) {
            const QStringList cells = row.split(cellSeparator);
            // Rows with fewer than five cells are skipped.
            if (cells.size() < 5)
                continue;
            // A non-number gives 0, so at is -1 and the row is searched by work. Example:
            // "3；1；X；1.2；2" where row 3 now reads Y and row 5 reads X updates row 5.
            qsizetype at = cells.at(0).toInt() - 1;
            if (at < 0 || at >= adjustments.size()
                || clean(adjustments.at(at).work) != cells.at(2)) {
                at = -1;
                for (qsizetype i = 0; i < adjustments.size(); ++i) {
                    if (clean(adjustments.at(i).work) == cells.at(2)) {
                        at = i;
                        break;
                    }
                }
            }
            // A row matching neither way is dropped.
            if (at < 0)
                continue;
            adjustments[at].selected = cells.at(1) == u"1"_s;
            adjustments[at].coefficient = cells.at(3);
            adjustments[at].separate = cells.at(4) == u"1"_s;
        }
    } else {
        // With no 附加系数 row the checks set by setServiceType stay; only 单独计算 is cleared.
        for (DesignFeeCalculator::Adjustment &a : adjustments)
            a.separate = false;
    }

    if (stored.contains(u"设计数据"_s))
        calculator.setTextFields(storedRows(stored.value(u"设计数据"_s)));
    // Recomputes from the design base on, after the stored fields are in place.
    calculator.computeDesignBase();
    return true;
}

Result<qint64> feeLine(store::Database &project, const QString &projectNo)
{
    // The name is compared trimmed; of several such lines only the first by sort, then id, is
    // used.
    QSqlQuery q = project.query(u"SELECT id FROM B5J WHERE 项目编号=? AND trim(费用名称)=? "
                                "ORDER BY sort, id LIMIT 1"_s,
                                {projectNo, feeLineName()});
    if (!q.isActive())
        return store::Database::lastFailure();
    return q.next() ? q.value(0).toLongLong() : qint64(0);
}

QString feeLineNote(const DesignFeeCalculator &calculator)
{
    return u"勘察费:"_s + numberText(calculator.surveyFeeValue()) + u"+设计费:"_s
           + numberText(calculator.designFeeValue());
}

Result<bool> writeDesignFee(budget::BudgetDocument &doc, const DesignFeeCalculator &calculator)
{
    store::Database &db = doc.projconn();
    // Copies taken before anything runs, so failed() can put them back when jsb5, jsb1 or the
    // commit fails after they changed.
    const budget::Totals totals = doc.hjz;
    const bool b5stale = doc.b5stale;
    const auto failed = [&](const Error &error) -> Result<bool> {
        doc.hjz = totals;
        doc.b5stale = b5stale;
        return error;
    };

    // Everything up to commit goes through tx; each early return leaves it uncommitted.
    store::Transaction tx(db);
    for (const auto &[name, text] : stateRows(calculator)) {
        // Each name is updated when present, inserted otherwise; the results of run are not
        // checked here.
        const QVariant present = db.scalar(u"SELECT count(*) FROM xtxx WHERE mc=?"_s, {name}, 0);
        if (present.toInt() > 0)
            db.run(u"UPDATE xtxx SET nr=? WHERE mc=?"_s, {text, name});
        else
            db.run(u"INSERT INTO xtxx (mc, nr) VALUES (?, ?)"_s, {name, text});
    }
    const Result<qint64> line = feeLine(db, doc.curprojno);
    if (!line)
        return failed(line.failure());
    // Without the line only the state rows are stored and neither table is recomputed.
    if (*line != 0) {
        const double total = calculator.surveyFeeValue() + calculator.designFeeValue();
        db.run(u"UPDATE B5J SET 备注=?, 合计=? WHERE id=?"_s,
               {feeLineNote(calculator), total, *line});
        // Table five is recomputed before table one, in this order.
        if (Result<void> five = budget::jsb5(doc); !five)
            return failed(five.failure());
        if (Result<void> one = budget::jsb1(doc); !one)
            return failed(one.failure());
    }
    if (Result<void> committed = tx.commit(); !committed)
        return failed(committed.failure());
    // True only when a fee line was written.
    return *line != 0;
}

} // namespace telvanta::calculators
