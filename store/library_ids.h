#pragma once

// The rows of the library's fee-rate table (feilv) that the program addresses by id: single
// rows it reads a rate or formula from, and parents whose children it looks up (by a band in
// subindex, subindex1 or subindex2, or by 费率名称). The shipped library keeps these ids
// (data/library/feilv.tsv); data/tools/check_fees.py and tests/library read this file to check
// that every one is there. One constant per line, "inline constexpr int kName = id;", so that
// the checks can read it.

namespace telvanta::store::feilv {

// --- material fees (yfset, the material fee lines) ---
inline constexpr int kMaterialTransportInsurance = 67; // 材料运输保险费: 原价×0.1%
inline constexpr int kMaterialStorageParent = 68; // 材料采购及保管费: one child per engineering type
inline constexpr int kMaterialAgencyFee = 250;           // 材料采购代理服务费
inline constexpr int kEquipmentTransportInsurance = 664; // 设备运输保险费
inline constexpr int kInstalledEquipmentStorage = 666;   // 需要安装的设备采购及保管费
inline constexpr int kUninstalledEquipmentStorage = 667; // 不需安装的设备采购及保管费
inline constexpr int kEquipmentSupplyTwoTransfers = 649; // 设备供销部门手续费(两级中转), edition "1"
inline constexpr int kEquipmentSupplyNoTransfer = 650; // 设备供销部门手续费(不需中转), edition "1"
inline constexpr int kEquipmentAgencyFee = 1060; // 设备采购代理服务费, editions "" and "2"
// 运杂费 by haul distance (subindex1 the band), one parent per material class in the order of
// the classes: 光缆, 电缆, 钢材及其它, 塑料及塑料制品, 木材及木制品, 水泥及水泥制品 (110 + class).
inline constexpr int kFirstClassTransportParent = 110; // 光缆运杂费
inline constexpr int kLastClassTransportParent = 115;  // 水泥及水泥制品运杂费
inline constexpr int kEquipmentTransportParent = 651;  // 设备运杂费 (subindex the band)

// --- table two ---
inline constexpr int kInstallationInstrumentsParent = 130; // 设备安装工程仪器仪表使用费: the items C12 offers
inline constexpr int kLineInstruments = 131;  // 通信线路工程－按表三丙计列
inline constexpr int kOtherInstruments = 132; // 通信管道工程－按表三丙计列

// --- table three: 小工日调整 (children 总工日小于100, 总工日小于250) by engineering type ---
inline constexpr int kLineSmallJobParent = 403;         // 通信线路工程
inline constexpr int kInstallationSmallJobParent = 406; // 设备安装工程
inline constexpr int kPipeSmallJobParent = 409;         // 通信管道工程

// --- table five: 施工队伍调遣费 ---
inline constexpr int kLineDispatchPeopleParent = 429; // 调遣人数(通信线路工程), subindex2 the labour-day band
inline constexpr int kInstallationDispatchPeopleParent = 425; // 调遣人数(设备安装工程)
inline constexpr int kPipeDispatchPeopleParent = 571;         // 调遣人数(通信管道工程)
inline constexpr int kDispatchFeeParent = 427; // 单程调遣费定额, subindex the distance band
inline constexpr int kOrganisedPeopleParent = 700; // 成建制普工调遣人数, subindex2 the labour-day band
inline constexpr int kOrganisedDispatchFeeParent
    = 428; // 成建制普工单程调遣费定额, subindex the distance band

// --- table five: management, supervision and quality supervision ---
inline constexpr int kInstallationManagementParent
    = 260; // 建设单位管理费(设备安装工程), edition "1", subindex1 the cost band
inline constexpr int kLineManagementParent = 261; // 建设单位管理费(通信线路工程), edition "1"
inline constexpr int kPipeManagementParent = 262; // 建设单位管理费(通信管道工程), edition "1"
inline constexpr int kDesignSupervisionParent = 632; // 建设工程监理费(设计阶段), subindex1 the cost band
inline constexpr int kLineSupervisionParent = 1015; // 建设工程监理费(施工阶段,通信线路工程)
inline constexpr int kInstallationSupervisionParent = 1016; // 建设工程监理费(施工阶段,设备安装工程)
inline constexpr int kPipeSupervisionParent = 1017; // 建设工程监理费(施工阶段,通信管道工程)
inline constexpr int kQualitySupervisionParent = 92; // 工程质量监督费: one child per engineering type

// Every id above: the rows the shipped library must hold.
inline constexpr int kAddressedRows[] = {kMaterialTransportInsurance,
                                         kMaterialStorageParent,
                                         kMaterialAgencyFee,
                                         kEquipmentTransportInsurance,
                                         kInstalledEquipmentStorage,
                                         kUninstalledEquipmentStorage,
                                         kEquipmentSupplyTwoTransfers,
                                         kEquipmentSupplyNoTransfer,
                                         kEquipmentAgencyFee,
                                         kFirstClassTransportParent,
                                         kFirstClassTransportParent + 1,
                                         kFirstClassTransportParent + 2,
                                         kFirstClassTransportParent + 3,
                                         kFirstClassTransportParent + 4,
                                         kLastClassTransportParent,
                                         kEquipmentTransportParent,
                                         kInstallationInstrumentsParent,
                                         kLineInstruments,
                                         kOtherInstruments,
                                         kLineSmallJobParent,
                                         kInstallationSmallJobParent,
                                         kPipeSmallJobParent,
                                         kLineDispatchPeopleParent,
                                         kInstallationDispatchPeopleParent,
                                         kPipeDispatchPeopleParent,
                                         kDispatchFeeParent,
                                         kOrganisedPeopleParent,
                                         kOrganisedDispatchFeeParent,
                                         kInstallationManagementParent,
                                         kLineManagementParent,
                                         kPipeManagementParent,
                                         kDesignSupervisionParent,
                                         kLineSupervisionParent,
                                         kInstallationSupervisionParent,
                                         kPipeSupervisionParent,
                                         kQualitySupervisionParent};

// The parents among them whose children the program looks up: each must have some.
inline constexpr int kParentsWithChildren[] = {
    kMaterialStorageParent,         kFirstClassTransportParent,
    kFirstClassTransportParent + 1, kFirstClassTransportParent + 2,
    kFirstClassTransportParent + 3, kFirstClassTransportParent + 4,
    kLastClassTransportParent,      kEquipmentTransportParent,
    kInstallationInstrumentsParent, kLineSmallJobParent,
    kInstallationSmallJobParent,    kPipeSmallJobParent,
    kLineDispatchPeopleParent,      kInstallationDispatchPeopleParent,
    kPipeDispatchPeopleParent,      kDispatchFeeParent,
    kOrganisedPeopleParent,         kOrganisedDispatchFeeParent,
    kInstallationManagementParent,  kLineManagementParent,
    kPipeManagementParent,          kDesignSupervisionParent,
    kLineSupervisionParent,         kInstallationSupervisionParent,
    kPipeSupervisionParent,         kQualitySupervisionParent};

} // namespace telvanta::store::feilv
