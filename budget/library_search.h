#pragma once

#include <QString>
#include <QVariantList>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

// A list statement of the library bar with its bound values.
struct ListQuery
{
    QString sql;
    QVariantList params;
};

// A LIKE pattern that finds `text` anywhere, its own % and _ taken as they are (ESCAPE '\').
QString containsPattern(const QString &text);

// 查询 of the quota browser: the quotas whose 编号 contains `text`, or, when none does, whose
// 名称 does; the quota list's columns (序号, 编号, 名称, 单位, 技工工日, 普工工日).
ListQuery quotaSearch(store::Database &library, const QString &text);
// 查询 of the material browser: the materials of `table` (clk, or the user list clk_yh) whose
// 材料编号, else whose 材料名称, contains `text` (序号, 材料编号, 材料名称, 规格程式, 单位, 单价,
// type).
ListQuery materialSearch(store::Database &library, const QString &table, const QString &text);
// 查询 of the machine and instrument browser: jxk by 机械编号, else by 机械名称, of either kind.
ListQuery machineSearch(store::Database &library, const QString &text);

} // namespace telvanta::budget
