#pragma once

#include "online/service.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace telvanta::online {

// The three ways the price inquiry asks the service.
enum class InquiryMode { Code = 0, Name = 1, Class = 2 };

// The number the service knows a material class by ("光缆" 2 … "设备" 14); any other text as it
// is.
QString classNumber(const QString &className);

// The condition of a code inquiry over several codes: cjid='A' or cjid='B' …; one code alone is
// itself; empty codes are left out.
QString codeCondition(const QStringList &codes);

// The inquiry page's address: /down/jglist.asp with cjid=, mc= or lb= and the value encoded as a
// query value (names with &, #, %, + and spaces arrive intact).
QUrl inquiryUrl(const ServiceSettings &settings, InquiryMode mode, const QString &value);

// The service pages of the online group (but71 … but76) and the help command's site.
QUrl servicePageUrl(const ServiceSettings &settings, const QString &button);

} // namespace telvanta::online
