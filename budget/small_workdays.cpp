#include "budget/small_workdays.h"

#include "budget/domain_terms.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

QString smallWorkdayName(const QString &engineeringType, store::Edition edition, int percent)
{
    QString work = u"市话工程"_s;
    if (edition == store::Edition::Broadcast)
        work = u"杆路工程"_s;
    else if (engineeringType.isEmpty())
        work = u"线路工程"_s;
    else if (const auto name = byWorkKind(engineeringType, u"线路工程"_s, u"设备安装工程"_s,
                                          u"管道工程"_s))
        work = *name;
    return work + u"小工日调整(小计×"_s + QString::number(percent) + u"%)"_s;
}

} // namespace telvanta::budget
