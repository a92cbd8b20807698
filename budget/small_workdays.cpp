#include "budget/small_workdays.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

QString smallWorkdayName(const QString &projectType, const QString &libedition, bool under100)
{
    QString work = u"市话工程"_s;
    if (libedition == u"2"_s)
        work = u"杆路工程"_s;
    else if (projectType.isEmpty() || projectType.contains(u"线路"_s))
        work = u"线路工程"_s; // a single project without settings is a line project
    else if (projectType.contains(u"设备安装"_s))
        work = u"设备安装工程"_s;
    else if (projectType.contains(u"管道"_s))
        work = u"管道工程"_s;
    return work + (under100 ? u"小工日调整(小计×15%)"_s : u"小工日调整(小计×10%)"_s);
}

} // namespace telvanta::budget
