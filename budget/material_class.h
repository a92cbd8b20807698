#pragma once

#include <QString>

namespace telvanta::budget {

// A material's class (类别) and default source (来源) from the library's class code (clk.type):
// 2 光缆, 4 电缆, 6 钢材及其它, 8 塑料及塑料制品, 10 木材及木制品, 12 水泥及水泥制品 (all 自购主材),
// 14 设备 (需要安装设备); any other code has no class and the source 自购主材.
struct MaterialClass
{
    QString type;   // 类别, "" when the code is unknown
    QString source; // 来源
};

MaterialClass materialClass(const QString &typeCode);
// The library's class code of a class name ("钢材及其它" gives "6"); "" for any other text.
QString classCode(const QString &type);

} // namespace telvanta::budget
