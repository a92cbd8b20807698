#pragma once

#include <QString>

#include <optional>

// The words of the budget domain that the program stores and compares as they stand: the
// material sources and classes of table four, the engineering types, regions and contract modes
// of the settings, the kinds of machine lines. The texts are the stored ones (b4.SOURCE and TYPE,
// the project variables, hlb.类别); the names are the code's.

namespace telvanta::budget {

// Material sources (来源, SOURCE): who provides a material and whether it is equipment.
inline const QString kBoughtMaterials = QStringLiteral("自购主材"); // bought by the contractor
inline const QString kSuppliedMaterials = QStringLiteral("局领主材"); // supplied by the owner (甲供)
inline const QString kReusedMaterials = QStringLiteral("利旧主材"); // old materials used again
inline const QString kInstalledEquipment = QStringLiteral("需要安装设备"); // equipment to install
inline const QString kUninstalledEquipment = QStringLiteral(
    "不需安装设备"); // equipment as delivered
inline const QString kImportedMaterials = QStringLiteral("引进主材");
inline const QString kImportedEquipment = QStringLiteral(
    "引进设备"); // imported equipment to install
// Imported equipment as delivered: the source of the rows of B4Y_BX, which the source list does
// not offer (they are kept by hand).
inline const QString kImportedUninstalledEquipment = QStringLiteral("引进不需安装设备");

// Material classes (类别, TYPE), in the order of the class list and of the material fee lines.
inline const QString kOpticalCable = QStringLiteral("光缆");
inline const QString kElectricCable = QStringLiteral("电缆");
inline const QString kSteel = QStringLiteral("钢材及其它");
inline const QString kPlastics = QStringLiteral("塑料及塑料制品");
inline const QString kTimber = QStringLiteral("木材及木制品");
inline const QString kCement = QStringLiteral("水泥及水泥制品");
inline const QString kEquipment = QStringLiteral("设备");
// The class of table four's total lines and the name of the subtotal rows of tables three and four.
inline const QString kSubtotal = QStringLiteral("小计");

// Engineering types (工程类型, C5); the broadcast edition offers its own two.
inline const QString kLineProject = QStringLiteral("通信线路工程");
inline const QString kInstallationProject = QStringLiteral("设备安装工程");
inline const QString kPipeProject = QStringLiteral("通信管道工程");
inline const QString kBroadcastLineProject = QStringLiteral("广电管道线路工程");
inline const QString kBroadcastInstallationProject = QStringLiteral("广电网络设备安装工程");

// What an engineering type counts as where the fee-rate table keeps one row or band list per
// kind of work (dispatch, management, supervision, small-job adjustment).
enum class WorkKind {
    Line,         // 通信线路工程
    Installation, // 设备安装工程, 广电网络设备安装工程
    Pipe,         // 通信管道工程, 广电管道线路工程
};
inline std::optional<WorkKind> workKind(const QString &engineeringType)
{
    if (engineeringType == kLineProject)
        return WorkKind::Line;
    if (engineeringType == kInstallationProject || engineeringType == kBroadcastInstallationProject)
        return WorkKind::Installation;
    if (engineeringType == kPipeProject || engineeringType == kBroadcastLineProject)
        return WorkKind::Pipe;
    return std::nullopt;
}
// The one of three values that an engineering type's kind of work selects (such as the fee-rate
// parent of its rows); nothing for any other type.
template<typename T>
std::optional<T> byWorkKind(const QString &engineeringType, T line, T installation, T pipe)
{
    const std::optional<WorkKind> kind = workKind(engineeringType);
    if (!kind)
        return std::nullopt;
    switch (*kind) {
    case WorkKind::Line:
        return line;
    case WorkKind::Installation:
        return installation;
    case WorkKind::Pipe:
        return pipe;
    }
    return std::nullopt;
}

// Regions (施工地区调整, C7) the adjustment lines treat apart.
inline const QString kPlainRegion = QStringLiteral("市区丘陵");   // no adjustment
inline const QString kPlateauRegion = QStringLiteral("高原地区"); // adjusted by the altitude C8

// Contract modes (项目承包方式, C3).
inline const QString kLabourAndMaterials = QStringLiteral("包工包料");
inline const QString kLabourOnly = QStringLiteral("包工不包料");

// The kinds of machine lines and detail rows (类别 of b3y, b3b and hlb).
inline const QString kMachineFee = QStringLiteral("机械费");
inline const QString kInstrumentFee = QStringLiteral("仪表费");

} // namespace telvanta::budget
