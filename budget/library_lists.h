#pragma once

#include "base/result.h"
#include "budget/list_model.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

// The lists of the library bar as the library holds them: the quota browser's chapter tree and
// quota lists, the material browser's class tree and material, machine and instrument lists, and
// their 查询 (the typed text bound and escaped, never part of the SQL).

// A LIKE pattern that finds `text` anywhere, its own % and _ taken as they are (ESCAPE '\').
QString containsPattern(const QString &text);

// The quota list's columns: 序号, 编号, 名称, 单位, 技工工日, 普工工日.
// The first ten quotas of dek, shown until a chapter is chosen.
Result<ListRows> firstQuotas(store::Database &library);
// The quotas of a chapter: those whose 索引 is the chapter's 起始定额编号.
Result<ListRows> chapterQuotas(store::Database &library, const QVariant &startCode);
// 查询 of the quota browser: the quotas whose 编号 contains `text`, or, when none does, whose
// 名称 does.
Result<ListRows> quotaSearch(store::Database &library, const QString &text);

// One row of the chapter tree desyb, in id order.
struct QuotaChapter
{
    QVariant id;
    QString text;  // 内容
    int level = 0; // parent: the chapter's level in the tree
};
QList<QuotaChapter> quotaChapters(store::Database &library);
// What a chapter shows: the 索引 of its quotas (起始定额编号) and its 工作内容.
struct ChapterContents
{
    QVariant startCode;
    QString work;
};
std::optional<ChapterContents> chapterContents(store::Database &library, int id);

// One row of the material class tree cjsyb, in id order.
struct MaterialClassRow
{
    qint64 id = 0;
    QString syid;
    QString name; // mc
};
QList<MaterialClassRow> materialClasses(store::Database &library);

// The material lists' columns: 序号, 材料编号, 材料名称, 规格程式, 单位, 单价, type.
// The materials of the class `syid` in `table` (clk, or the user list clk_yh).
Result<ListRows> classMaterials(store::Database &library, const QString &table, const QString &syid);
// Every material of clk.
Result<ListRows> allMaterials(store::Database &library);
// 查询 of the material browser: the materials of `table` (clk, or the user list clk_yh) whose
// 材料编号, else whose 材料名称, contains `text`.
Result<ListRows> materialSearch(store::Database &library, const QString &table, const QString &text);

// The price lists kept as workbooks (*.xls, *.xlsx) in the library's folder (定额文件), by path,
// sorted by name: each is a top node of the material browser's class tree.
QStringList priceListWorkbooks(store::Database &library);
// A price list workbook's first sheet in 6 columns (laid out as the material lists: 序号,
// 材料编号, 材料名称, 规格程式, 单位, 单价), its first row the header. With `text`, only the rows
// whose 材料编号 contains it, else those whose 材料名称 does. A file that is no workbook is
// refused with the reader's message.
Result<ListRows> workbookPriceList(const QString &path, const QString &text = {});

// The machine lists' columns: 序号, 机械编号, 机械名称, 单位, 台班单价, 备注.
// The machines ("机械费") or instruments ("仪表费") of jxk.
Result<ListRows> machines(store::Database &library, const QString &kind);
// 查询 of the machine and instrument browser: jxk by 机械编号, else by 机械名称, of either kind.
Result<ListRows> machineSearch(store::Database &library, const QString &text);

} // namespace telvanta::budget
