// addgc: a new single project's record in the project tree.

#include "settings/new_single_project.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "budget/recalculation.h"
#include "settings/project_variables.h"
#include "store/database.h"
#include "store/project_queries.h"

#include <QSqlQuery>

#include <algorithm>

namespace telvanta::settings {

using namespace Qt::StringLiterals;

// Example: nodeIndex "01" becomes prefix "0101". Existing "010101" and "010103" give highest 3, so
// the result is "010104". Node "010102" truncates to the same "0101" group. From 10 upward there
// is no padding, so 10 gives "010110".
QString newSingleIndex(store::Database &db, const QString &nodeIndex)
{
    QString prefix = nodeIndex;
    if (prefix.size() <= 2)
        prefix += u"01"_s;
    prefix.truncate(4);
    int highest = 0;
    QSqlQuery q = db.query(u"SELECT 索引 FROM gcxx WHERE length(索引)>4 AND substr(索引, 1, 4)=?"_s,
                           {prefix});
    while (q.next()) {
        // Suffixes that are not integers are ignored. When none is found, the new index ends in
        // "01".
        bool numeric = false;
        const int n = q.value(0).toString().mid(4).toInt(&numeric);
        if (numeric)
            highest = std::max(highest, n);
    }
    const int next = highest + 1;
    return prefix + (next < 10 ? u"0"_s : QString()) + QString::number(next);
}

// The three checks run in order. Each one stops with a prompt and a cancelled result before
// anything is written. The document switches to the new number and name only after the insert
// succeeds.
Result<void> addgc(budget::BudgetDocument &doc, const ProjectSettings &model,
                   const QString &selectedNode)
{
    const SettingsValues &v = model.values();
    const QString number = v.projectNumber().trimmed();
    if (number.isEmpty()) {
        doc.prompt().inform(u"请输入项目编号!"_s);
        return cancelled(u"请输入项目编号!"_s);
    }
    if (v.singleProjectName().trimmed().isEmpty()) {
        doc.prompt().inform(u"请输入项目名称!"_s);
        return cancelled(u"请输入项目名称!"_s);
    }
    store::Database &db = doc.projconn();
    if (store::projectNumberUsed(db, number, true)) {
        doc.prompt().inform(u"项目编号已存在,请重新输入!"_s);
        return cancelled(u"项目编号已存在,请重新输入!"_s);
    }
    TELVANTA_TRY(budget::zjs(doc));

    // The selected node's row, else the construction project's.
    QString nodeIndex = db.scalar(u"SELECT 索引 FROM gcxx WHERE 项目名称=? ORDER BY 索引 LIMIT 1"_s,
                                  {selectedNode})
                            .toString();
    // When no gcxx row carries the selected node's name, the lowest 索引 in the table is used.
    if (nodeIndex.isEmpty())
        nodeIndex = db.scalar(u"SELECT 索引 FROM gcxx ORDER BY 索引 LIMIT 1"_s).toString();
    const QString name = displayName(v);
    TELVANTA_TRY(db.exec(u"INSERT INTO gcxx (索引, 项目编号, 项目名称) VALUES (?, ?, ?)"_s,
                         {newSingleIndex(db, nodeIndex), number, name}));
    doc.curprojno = number;
    doc.gcname = name;
    return {};
}

void prepareNewSingleProject(budget::BudgetDocument &doc, ProjectSettings &model,
                             const QString &number, const QString &name)
{
    // T0 and T2 are cleared before setText. Because setText ignores a text equal to the current
    // one, an empty `number` or `name` then leaves the field empty instead of keeping the shown
    // project's value.
    openSettings(doc, model);
    model.caption = Caption::NewProject;
    model.values().projectNumber().clear();
    model.values().singleProjectName().clear();
    model.values().constructionProjectName() = doc.curprojname;
    model.setText(kProjectNumber, number);
    model.setText(kSingleProjectName, name);
}

} // namespace telvanta::settings
