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

// The material and machine lists as the library window (Frmjgk) maintains them: the class tree
// (cjsyb), the library's materials (clk), the user's materials (clk_yh) and the machines and
// instruments (jxk). Every change is stored at once, every value bound.

// A node of the material class tree, in cjsyb's stored order: syid of 2 characters at the root,
// 4 under the last root, 6 under the last 4-character node; rows without a name and other
// lengths are left out.
struct ClassNode
{
    qint64 id = 0;
    QString syid;
    QString name;
    int parent = -1; // index of the parent node; -1 at the root
};
QList<ClassNode> materialClasses(store::Database &library);

// The material list a class lists: the user list clk_yh for the classes "05…" (用户主材), the
// library's list clk for every other.
QString materialListOf(const QString &syid);
// The class the user's new materials go to when the class shown lists the library's materials:
// the first class "05…" of the tree ("05" when there is none).
QString userMaterialClass(store::Database &library);

// A row of the library window's list: a material (序号, 材料编号, 材料名称, 规格程式, 单位, 单价,
// 类别, 标志) or a machine (序号, 机械编号, 机械名称, 单位, 台班单价, 备注, 标志).
struct LibraryItem
{
    qint64 id = 0;
    QVariantList values; // the columns after 序号 and before 标志
    bool system = false; // 标志
};

enum class ListKind { Materials, Machines };

// The column names of the list after 序号, as the grid is headed (materials: 材料编号, 材料名称,
// 规格程式, 单位, 单价, 类别; machines: 机械编号, 机械名称, 单位, 台班单价, 备注).
QStringList libraryItemColumns(ListKind kind);

// loadclass: the materials of a class from its list, in id order.
QList<LibraryItem> materialsOfClass(store::Database &library, const QString &syid);
// The machines and instruments, in id order.
QList<LibraryItem> machines(store::Database &library);
// findclass: the materials of `list` (clk or clk_yh) whose 材料编号 contains `text` ("" for
// all), or, when none does, whose 材料名称 does.
QList<LibraryItem> searchMaterials(store::Database &library, const QString &list,
                                   const QString &text);
// findclass of the machines: by 机械编号, else by 机械名称.
QList<LibraryItem> searchMachines(store::Database &library, const QString &text);

// Row `id` of `list` (clk, clk_yh or jxk); nothing when there is none.
std::optional<LibraryItem> libraryItem(store::Database &library, const QString &list, qint64 id);

// Stores a cell of a row of `list` (clk, clk_yh or jxk); `column` counts the columns after 序号
// as libraryItemColumns names them. The number is stored only on a row of the user, never
// empty and never a number the lists have; a price must be a number; the class of a material
// is given by its name (光缆 … 设备) and stored as its code. A refused value is an input error.
Result<void> setLibraryItemField(store::Database &library, const QString &list, qint64 id,
                                 int column, const QString &text);

// butcr: a new supplementary material "BCL-nnn" named "补充材料" in the user list, in class
// `syid` (the user material class when `syid` lists the library's materials), or a new machine
// "BJX-nnn" named "补充机械" of the kind "机械费". Gives the new row and its class.
struct NewItem
{
    qint64 id = 0;
    QString number;
    QString syid;
};
Result<NewItem> insertMaterial(store::Database &library, const QString &syid);
Result<NewItem> insertMachine(store::Database &library);

// butsc: deletes row `id` of `list` (the list it is shown from); a system row is refused with
// "警告！该记录为系统记录,不能删除" (an input error).
Result<void> deleteLibraryItem(store::Database &library, const QString &list, qint64 id);

} // namespace telvanta::library
