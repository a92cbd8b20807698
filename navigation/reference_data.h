#pragma once

#include "document/project_tree.h"
#include "store/database.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace telvanta {
class Progress;
}

namespace telvanta::navigation {

// One row of table 3甲 of the other file as the window lists it.
struct QuotaRow
{
    QVariantList values; // 定额编号 … 定额编号1, id, in the order of quotaRowColumns()
    qint64 id = 0;
    bool generated = false; // after the last row with a 定额编号1 (the table's generated rows)
};

// The column names of the list: 定额编号, 项目名称, 单位, 数量, 单位技工, 单位普工, 结算技工, 结算普工,
// 系数1, 系数2, 备注, 定额编号1, id.
const QStringList &quotaRowColumns();

// Frmdrgc's other project file: opened read-only through a connection of its own that lives as
// long as the window. Everything read from it goes through bound parameters; its column names are
// used only where the open file's schema knows them.
class OtherProjectFile
{
public:
    OtherProjectFile();

    // Opens the file read-only; false when it is not a project file.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_db.isOpen(); }

    // Its project tree; `selected` is the first single project (the first node without one).
    document::ProjectTree tree();
    // The table-3甲 rows of the single project named `nodeName`, in SUBSORT, SORT, id order;
    // nothing when no gcxx row has that name (the window then keeps the rows it shows).
    std::optional<QList<QuotaRow>> rows(const QString &nodeName);

    // Copies the quota rows `ids` (in the order given) into the single project shown of the open
    // file: every column the open file's table has except id, 项目编号 = curprojno, sort = `row` +
    // the row's place (1, 2, …); each with its hlb rows (bh the new row, 项目编号 curprojno, 系数 1).
    // A row the other file no longer has is skipped. One unit of the open file; afterwards
    // clstale and jxstale are set and table three is renumbered. Gives the number copied, or -1
    // when the copy failed (nothing stored).
    int copyRows(budget::BudgetDocument &doc, const QList<qint64> &ids, int row, Progress &progress);

private:
    store::Database m_db{store::FileKind::Project};
};

} // namespace telvanta::navigation
