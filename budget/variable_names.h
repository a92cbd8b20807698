#pragma once

// The project variables of a single project by name: the one table of the settings dialog's
// controls (combo boxes C, text boxes T, check boxes K, option buttons O1–O3), each with its
// index, the name the code uses and the caption the dialog shows (its label, the check box's
// designed caption, the option button's text). From it come the index constants (kEngineeringType
// for C5, for BudgetDocument::variable and the settings model), the accessors of
// settings::SettingsValues (values.engineeringType()) and the dialog's labels. The letter and
// index are what xtbl stores; the names are only the code's. It lives beside the budget
// document because tables three to five, the project file and the reports read the stored
// variables too.

// X(index, accessor, Constant, caption)
#define TELVANTA_SETTINGS_COMBOS(X) \
    X(0, client, Client, u"建设单位:") \
    X(1, contractor, Contractor, u"施工单位:") \
    X(2, compilingUnit, CompilingUnit, u"编制单位:") \
    X(3, contractMode, ContractMode, u"项目承包方式:")       /* 包工包料, 包工不包料 */ \
    X(4, contractorGrade, ContractorGrade, u"施工企业资质:") /* 一级 … 四级施工企业 */ \
    X(5, engineeringType, EngineeringType, u"工程类型:")     /* 通信线路工程 … */ \
    X(6, projectClass, ProjectClass, u"工程类别:")           /* 一类工程 … 四类工程 */ \
    X(7, region, Region, u"施工地区调整:")                   /* 市区丘陵, 高原地区 … */ \
    X(8, altitude, Altitude, u"海拔高度(米):")               /* with 高原地区 */ \
    X(9, compiledBy, CompiledBy, u"编制人:") \
    X(10, reviewedBy, ReviewedBy, u"审核人:") \
    X(11, projectManager, ProjectManager, u"工程负责人:") \
    X(12, instrumentItem, InstrumentItem, u"")      /* 仪器仪表使用费's item */ \
    X(13, documentKind, DocumentKind, u"文件类型:") /* 概算, 预算, 结算, 决算 */ \
    X(14, installationType, InstallationType, u"设备安装类型") /* 无线通信 … (edition "") */ \
    X(15, currency, Currency, u"外币名称:")

#define TELVANTA_SETTINGS_TEXTS(X) \
    X(0, projectNumber, ProjectNumber, u"项目编号:") \
    X(1, constructionProjectName, ConstructionProjectName, u"建设项目名称:") \
    X(2, singleProjectName, SingleProjectName, u"单项工程名称:") \
    X(3, compiledOn, CompiledOn, u"编制日期:") \
    X(4, dispatchDistanceKm, DispatchDistanceKm, u"施工调遣里程:") \
    X(5, organisedWorkerDays, OrganisedWorkerDays, u"成建制普工:") \
    X(6, opticalCableHaulKm, OpticalCableHaulKm, u"光缆:") /* 材料运距(公里) */ \
    X(7, electricCableHaulKm, ElectricCableHaulKm, u"电缆:") \
    X(8, steelHaulKm, SteelHaulKm, u"钢材:") \
    X(9, plasticHaulKm, PlasticHaulKm, u"塑料:") \
    X(10, timberHaulKm, TimberHaulKm, u"木材:") \
    X(11, cementHaulKm, CementHaulKm, u"水泥:") \
    X(12, equipmentHaulKm, EquipmentHaulKm, u"设备:") \
    X(13, labourDiscountPercent, LabourDiscountPercent, u"表三甲折扣(%):") \
    X(14, newStaff, NewStaff, u"新增定员人数:") \
    X(15, instrumentCount, InstrumentCount, u"数量:") /* of the instrument item */ \
    X(16, machineDispatchTonnage, MachineDispatchTonnage, u"机械调遣总吨位:") \
    X(17, skilledDayPrice, SkilledDayPrice, u"技工:") /* 自定义工日单价 */ \
    X(18, organisedDayPrice, OrganisedDayPrice, u"成建制普工:") \
    X(19, unskilledDayPrice, UnskilledDayPrice, u"非成建制普工:") \
    X(20, foreignAmount, ForeignAmount, u"外币兑换") /* 1 unit of foreign money */ \
    X(21, yuanAmount, YuanAmount, u"人民币")         /* … is this many yuan */ \
    X(22, fibreCores, FibreCores, u"光缆芯数:") \
    X(23, cableRepeaters, CableRepeaters, u"电缆中继数:") \
    X(24, machineDiscountPercent, MachineDiscountPercent, u"表三乙折扣(%):") \
    X(25, preparationAllowance, PreparationAllowance, u"生产准备指标:") /* 元/人 */ \
    X(26, tableTwoDiscountPercent, TableTwoDiscountPercent, u"表二折扣(%):") \
    X(27, tableOneDiscountPercent, TableOneDiscountPercent, u"表一折扣(%):") \
    X(28, instrumentDiscountPercent, InstrumentDiscountPercent, u"表三丙折扣(%):")

// Check boxes 0–11: the fees of the bought materials (自购主材), of the materials the owner
// supplies (局领主材) and of the equipment, four each.
#define TELVANTA_SETTINGS_CHECKS(X) \
    X(0, boughtHandlingFee, BoughtHandlingFee, u"供销部门手续费") \
    X(1, boughtTransport, BoughtTransport, u"材料运杂费") \
    X(2, boughtInsurance, BoughtInsurance, u"材料保险费") \
    X(3, boughtStorage, BoughtStorage, u"采购及保管费") \
    X(4, suppliedHandlingFee, SuppliedHandlingFee, u"供销部门手续费") \
    X(5, suppliedTransport, SuppliedTransport, u"材料运杂费") \
    X(6, suppliedInsurance, SuppliedInsurance, u"材料保险费") \
    X(7, suppliedStorage, SuppliedStorage, u"采购及保管费") \
    X(8, equipmentHandlingFee, EquipmentHandlingFee, u"供销部门手续费") \
    X(9, equipmentTransport, EquipmentTransport, u"材料运杂费") \
    X(10, equipmentInsurance, EquipmentInsurance, u"材料保险费") \
    X(11, equipmentStorage, EquipmentStorage, u"采购及保管费") \
    X(12, chargeContingency, ChargeContingency, u"计取预备费") \
    X(13, chargeContractFee, ChargeContractFee, u"计取施工项目承包费") \
    X(14, chargeDomesticInstalledEquipment, ChargeDomesticInstalledEquipment, \
      u"计取表三甲(需要安装设备)") \
    X(15, chargeDomesticUninstalledEquipment, ChargeDomesticUninstalledEquipment, \
      u"计取表三甲(不需要安装设备)") \
    X(16, chargeImportedInstalledEquipment, ChargeImportedInstalledEquipment, \
      u"计取表三乙(需要安装设备)") \
    X(17, chargeImportedUninstalledEquipment, ChargeImportedUninstalledEquipment, \
      u"计取表三乙(不需要安装设备)") \
    X(18, chargeTechTraining, ChargeTechTraining, u"计取新技术培训费") \
    X(19, chargeSuppliedMaterials, ChargeSuppliedMaterials, u"计取局领材料费") \
    X(20, chargeInstruments, ChargeInstruments, u"计取仪器仪表使用费") \
    X(21, adjustSmallJobDays, AdjustSmallJobDays, u"调整小工日") \
    X(22, chargeSpecialRegion, ChargeSpecialRegion, u"计取特殊地区施工增加费") \
    X(23, taxOnMaterialsAndMachines, TaxOnMaterialsAndMachines, u"计取税金(材料费+机械费)") \
    X(24, chargeSupervision, ChargeSupervision, u"计取监理费") \
    /* editions "1", "2": an imported project; edition "": table two's tax without the cables */ \
    X(25, importedOrTaxLessCables, ImportedOrTaxLessCables, u"设备安装工程为引进工程") \
    X(26, longDistanceLine, LongDistanceLine, u"长途线路工程") \
    X(27, outdoorAntennaFeeder, OutdoorAntennaFeeder, u"室外天线、馈线部分") \
    X(28, preparatoryOffice, PreparatoryOffice, u"成立筹建机构") \
    X(29, cablesAsEquipment, CablesAsEquipment, u"将光电缆计入需安装设备中") \
    X(30, disturbedArea, DisturbedArea, u"干扰地区(城区、高速公路隔离带、铁路路基边缘等施工地带)") \
    X(31, nightWork, NightWork, u"夜间施工:通信线路工程(城区部分)") \
    X(32, chargeConstructionInterest, ChargeConstructionInterest, u"计取建设利息") \
    X(33, dispatchBeyond35Km, DispatchBeyond35Km, u"施工现场与企业的距离超过35Km以外") \
    X(34, materialsByHand, MaterialsByHand, u"不自动根据定额生成主材(自己录入主材)") \
    X(35, mainMaterialsUndiscounted, MainMaterialsUndiscounted, u"主材不打折") \
    X(36, agencyFeePerClass, AgencyFeePerClass, u"分别计取采购代理服务费") \
    X(37, storagePerClass, StoragePerClass, u"分别计取采购及保管费") \
    X(38, regenerateMaterials, RegenerateMaterials, u"自动根据定额重新生成主材") \
    X(39, insurancePerClass, InsurancePerClass, u"分别计取材料保险费") \
    X(40, cablesSupplied, CablesSupplied, u"将光电缆设置为局领主材")

// X(group, index, accessor, Constant, caption): the option buttons, two pairs of one group and
// two of O3 (its pairs 0–1 and 2–3 are separate choices).
#define TELVANTA_SETTINGS_OPTIONS(X) \
    X(O1, 0, twoTransfers, TwoTransfers, u"两级中转") \
    X(O1, 1, noTransfer, NoTransfer, u"不需中转") \
    X(O2, 0, newBuild, NewBuild, u"新建工程") \
    X(O2, 1, extension, Extension, u"改扩建工程") \
    X(O3, 0, buriedLongLine, BuriedLongLine, u"长途直埋光、电缆线路工程") \
    X(O3, 1, aerialLongLine, AerialLongLine, u"长途架空线路工程") \
    X(O3, 2, upTo24Cores, UpTo24Cores, u"24芯以下") \
    X(O3, 3, over24Cores, Over24Cores, u"24芯以上")

#include <QString>

namespace telvanta {

inline constexpr int kComboCount = 16; // C0 … C15
inline constexpr int kTextCount = 29;  // T0 … T28
inline constexpr int kCheckCount = 41; // K0 … K40

// The index of each control in its group: kEngineeringType is 5 (C5), kDispatchDistanceKm 4
// (T4), kDispatchBeyond35Km 33 (K33), kNewBuild 0 (O2 0).
#define TELVANTA_INDEX(index, accessor, Constant, caption) inline constexpr int k##Constant = index;
#define TELVANTA_OPTION_INDEX(group, index, accessor, Constant, caption) \
    inline constexpr int k##Constant = index;
TELVANTA_SETTINGS_COMBOS(TELVANTA_INDEX)
TELVANTA_SETTINGS_TEXTS(TELVANTA_INDEX)
TELVANTA_SETTINGS_CHECKS(TELVANTA_INDEX)
TELVANTA_SETTINGS_OPTIONS(TELVANTA_OPTION_INDEX)
#undef TELVANTA_INDEX
#undef TELVANTA_OPTION_INDEX

// A row of the table: the control's stored group ("C", "T", "K", "O1", "O2", "O3"), its index,
// the name of its accessor and its caption.
struct ProjectVariable
{
    const char16_t *group;
    int index;
    const char *name;
    const char16_t *caption;
};

#define TELVANTA_C_ROW(index, accessor, Constant, caption) \
    ProjectVariable{u"C", index, #accessor, caption},
#define TELVANTA_T_ROW(index, accessor, Constant, caption) \
    ProjectVariable{u"T", index, #accessor, caption},
#define TELVANTA_K_ROW(index, accessor, Constant, caption) \
    ProjectVariable{u"K", index, #accessor, caption},
#define TELVANTA_O_ROW(group, index, accessor, Constant, caption) \
    ProjectVariable{u"" #group, index, #accessor, caption},
inline constexpr ProjectVariable kProjectVariables[] = {
    TELVANTA_SETTINGS_COMBOS(TELVANTA_C_ROW) TELVANTA_SETTINGS_TEXTS(TELVANTA_T_ROW)
        TELVANTA_SETTINGS_CHECKS(TELVANTA_K_ROW) TELVANTA_SETTINGS_OPTIONS(TELVANTA_O_ROW)};
#undef TELVANTA_C_ROW
#undef TELVANTA_T_ROW
#undef TELVANTA_K_ROW
#undef TELVANTA_O_ROW

// The name of a control as the dialog names it: "C5", "T4", "K29", "O2.1".
QString controlName(const ProjectVariable &variable);
// The caption of a control by that name; "" for any other name.
QString variableCaption(const QString &control);

} // namespace telvanta
