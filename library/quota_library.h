#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// The quota library as the quota library window (Frmdek) maintains it: the chapter tree
// (desyb), the quotas (dek) and each quota's materials (dezck) and machines (dejxk). Every
// change is stored at once, each as one unit, every value bound.

// A node of the chapter tree, in desyb's id order; rows with an empty 内容 are left out.
struct ChapterNode
{
    qint64 id = 0;   // the desyb row
    QString text;    // 内容
    int parent = -1; // index of the parent node in the list; -1 at the root
    QString key;     // 起始定额编号: the 索引 of the chapter's quotas
};

// The chapter tree: level 1 at the root, 2 under the last level-1 node, and so on to 5; a
// larger level goes under the last level-5 node (a level whose parent level has no node yet goes
// under the nearest level above that has one).
QList<ChapterNode> chapterTree(store::Database &library);

// The key (起始定额编号) and work contents (工作内容) of chapter `id`; nothing when there is
// no such row.
struct Chapter
{
    QString key;
    QString workContents;
};
std::optional<Chapter> chapter(store::Database &library, qint64 id);

// A chapter's new name; an empty name is refused (an input error) and nothing changes.
Result<void> renameChapter(store::Database &library, qint64 id, const QString &name);
// A chapter's work contents.
Result<void> setWorkContents(store::Database &library, qint64 id, const QString &text);

// The columns of the quota grid: 序号 (id), 编号, 名称, 单位, 技工工日, 普工工日, 说明, 标志.
enum QuotaColumn {
    QuotaId,
    QuotaNumber,
    QuotaName,
    QuotaUnit,
    QuotaSkilled,
    QuotaUnskilled,
    QuotaNotes,
    QuotaSystem,
    QuotaColumnCount
};
QString quotaColumnName(int column);

struct QuotaRow
{
    qint64 id = 0;
    QString number;
    QString name;
    QString unit;
    QVariant skilled;
    QVariant unskilled;
    QString notes;
    bool system = false; // 标志: a record of the library itself
};

// The quotas of a chapter (dek.索引 = key) in id order.
QList<QuotaRow> quotasOfChapter(store::Database &library, const QString &key);
// 查询: the quotas whose 编号 contains `text` (every quota for ""), or, when none does, whose
// 名称 does; in id order.
QList<QuotaRow> searchQuotas(store::Database &library, const QString &text);
std::optional<QuotaRow> quota(store::Database &library, qint64 id);

// The refusal of a system record: "警告！该记录为系统记录,不能删除".
QString systemRecordMessage();
// The refusal of a value that cannot be stored: "当前数据无法保存！请检查输入是否有误！".
QString refusedValueMessage();

// Stores one cell of the quota grid. 序号 and 标志 are never stored; 编号 only on a quota the
// user added, never empty nor a number another quota has, and its materials and machines follow
// it; the labour days must be numbers (empty for none). A refused value is an input error.
Result<void> setQuotaField(store::Database &library, qint64 id, int column, const QString &text);

// butcr on the quota grid: a new supplementary quota (nextQuotaNumber) in the chapter `key`.
struct NewQuota
{
    qint64 id = 0;
    QString number;
};
Result<NewQuota> insertQuota(store::Database &library, const QString &key);

// butsc on the quota grid: a system quota is refused (an input error with
// systemRecordMessage()); a quota of the user goes with its materials and machines.
Result<void> deleteQuota(store::Database &library, qint64 id);

// The kind of a row of the materials and machines grid.
enum class ItemKind { Material, Machine };

// A material (dezck) or machine (dejxk) of a quota.
struct QuotaItem
{
    ItemKind kind = ItemKind::Material;
    QString number;
    QString name;
    QString unit;
    QVariant price;    // 单价, or 台班单价
    QVariant quantity; // 数量, or 台班数量
    QString typeCode;  // materials: the class code (TYPE)
};

// The materials of quota `number` in dezck order, then its machines.
QList<QuotaItem> quotaItems(store::Database &library, const QString &number);

// The columns of the materials and machines grid: 类别 (the kind), 编号, 名称, 单位, 单价, 数量,
// 类别 (the material class).
enum ItemColumn {
    ItemKindColumn,
    ItemNumber,
    ItemName,
    ItemUnit,
    ItemPrice,
    ItemQuantity,
    ItemClass
};

// Stores a cell of an item of quota `quota` (名称, 单位, 单价, 数量); the kind and class
// columns are not stored. Prices and quantities must be numbers.
Result<void> setItemField(store::Database &library, const QString &quota, ItemKind kind,
                          const QString &item, int column, const QString &text);

// addjg: the library material (clk, then the user list clk_yh) or machine (jxk) `number` goes
// into quota `quota`: in place of its item `old`, or added when it has no item `old`. The
// material's name, 规格程式, unit, price and class, or the machine's name, unit and price,
// are copied; a quantity never is. False when the library has no such material or machine
// (nothing is stored).
Result<bool> addjg(store::Database &library, const QString &quota, ItemKind kind,
                   const QString &old, const QString &number);

// Deletes an item of a quota.
Result<void> deleteItem(store::Database &library, const QString &quota, ItemKind kind,
                        const QString &item);

// The class name of a material class code (2 光缆 … 14 设备); "" for another code.
QString materialClassName(const QString &code);

} // namespace telvanta::library
