#pragma once

#include <QString>

#include <optional>

namespace telvanta::budget {

// The views of the budget window: one button each in the view bar, named by its button key
// (the object name "but31" the window and the stored data use; viewKey gives it).
enum class View {
    TableOne,             // but11: 表一 预算总表 (B1)
    TableTwo,             // but21: 表二 工程费用表 (B2)
    Quotas,               // but31: 表三甲, the quota items (b3j)
    Machines,             // but32: 表三乙, the machine shifts (b3y)
    Instruments,          // but33: 表三丙, the instrument shifts (b3b)
    MaterialSummary,      // but41: 主材汇总表, every material of the single project (b4)
    MainMaterials,        // but42: 主要材料表(甲), the bought materials (B4J)
    OwnerMaterials,       // but43: 局领材料表(甲), materials the owner supplies (B4J_JL)
    InstalledEquipment,   // but44: 需要安装的设备表(甲) (B4J_XY)
    UninstalledEquipment, // but45: 不需安装的设备表(甲) (B4J_BX)
    ImportedMaterials,    // but46: 引进器材表乙(主材) (B4Y_ZC)
    ImportedInstalledEquipment,   // but47: 引进器材表乙(需要安装) (B4Y)
    ImportedUninstalledEquipment, // but48: 引进器材表乙(不需安装) (B4Y_BX)
    OtherCosts,                   // but51: 表五甲, other construction costs (B5J)
    ImportedOtherCosts,           // but52: 表五乙, other costs of an imported project (B5Y)
    Reports,                      // but61: the report pane
    OnlineUpdate,                 // but71: 软件在线升级
    OnlinePrices,                 // but72: 查询材料价格
    OnlineSupport,                // but73: 在线服务支持
    Website,                      // but74: 访问网站
    Downloads,                    // but75: 软件文件下载
};

// The groups of the view bar (a page each), named "but1" … "but7".
enum class ViewGroup {
    TableOne,   // but1: 表一 预算总表
    TableTwo,   // but2: 表二 工程费用表
    TableThree, // but3: 表三 工程预算表
    TableFour,  // but4: 表四 器材预算表
    TableFive,  // but5: 表五 其他费用表
    Reports,    // but6: 报表输出
    Online,     // but7: 访问公司网站
};

// Every view in button order, every group in bar order.
inline constexpr View kViews[] = {
    View::TableOne,
    View::TableTwo,
    View::Quotas,
    View::Machines,
    View::Instruments,
    View::MaterialSummary,
    View::MainMaterials,
    View::OwnerMaterials,
    View::InstalledEquipment,
    View::UninstalledEquipment,
    View::ImportedMaterials,
    View::ImportedInstalledEquipment,
    View::ImportedUninstalledEquipment,
    View::OtherCosts,
    View::ImportedOtherCosts,
    View::Reports,
    View::OnlineUpdate,
    View::OnlinePrices,
    View::OnlineSupport,
    View::Website,
    View::Downloads,
};
inline constexpr ViewGroup kViewGroups[] = {ViewGroup::TableOne,   ViewGroup::TableTwo,
                                            ViewGroup::TableThree, ViewGroup::TableFour,
                                            ViewGroup::TableFive,  ViewGroup::Reports,
                                            ViewGroup::Online};

// The button key of a view ("but31") and the view of a key; nothing for any other text.
QString viewKey(View view);
std::optional<View> viewFromKey(const QString &key);
// The key of a group ("but3") and the group of a key; nothing for any other text.
QString groupKey(ViewGroup group);
std::optional<ViewGroup> groupFromKey(const QString &key);

// The group a view belongs to, and the first view of a group (the one opening it shows).
ViewGroup groupOf(View view);
View firstViewOf(ViewGroup group);

// The views of table four: the summary and the per-source tables.
inline bool isMaterialView(View view)
{
    return groupOf(view) == ViewGroup::TableFour;
}

} // namespace telvanta::budget
