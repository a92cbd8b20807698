#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>

namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// The common lists of the library that the common-information window (Frmxx) keeps: companies
// (list_gs by 类别), people with their certificate numbers (list_bz) and units of measure
// (list_dw). The settings dialog, the reports and the grids read them from the library, so a
// change reaches them at once. Every value is bound.

// The five tabs of the window, numbered as it numbers them.
enum class CommonList {
    Clients = 1,     // 建设单位: list_gs 类别 0
    Contractors = 2, // 施工单位: list_gs 类别 1
    Compilers = 3,   // 编制单位: list_gs 类别 2
    People = 4,      // 人员信息: list_bz, shown as 姓名[资格证号]
    Units = 5,       // 基本单位: list_dw
};

// The captions of the tabs in order: "建设单位", "施工单位", "编制单位", "人员信息", "基本单位".
QStringList commonListCaptions();

// A person's entry text split: the name before the first "[" (the whole text without one), the
// certificate number between it and the first "]" after it ("" when a bracket is missing).
struct Person
{
    QString name;
    QString certificate;
};
Person splitPerson(const QString &entry);
QString personEntry(const Person &person);

// The entries of a list in table order (people as 姓名[资格证号]).
QStringList commonEntries(store::Database &library, CommonList list);

// 增加: adds `text` unless the list has that entry (a person: that name) or the text is blank.
// True when it was added.
Result<bool> addCommonEntry(store::Database &library, CommonList list, const QString &text);
// 删除: removes the first row of entry `item` (a person by the name of the item); false when
// there is none.
Result<bool> removeCommonEntry(store::Database &library, CommonList list, const QString &item);
// Enter in the edit box: entry `item` becomes `text` (a person: the name and certificate number
// of the text, so a text without brackets clears the certificate). A blank text, or the entry of
// another row, is refused (false) and nothing changes.
Result<bool> renameCommonEntry(store::Database &library, CommonList list, const QString &item,
                               const QString &text);

} // namespace telvanta::library
