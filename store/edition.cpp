#include "store/edition.h"

namespace telvanta::store {

using namespace Qt::StringLiterals;

QString editionText(Edition edition)
{
    switch (edition) {
    case Edition::Current:
        return QString();
    case Edition::Earlier:
        return u"1"_s;
    case Edition::Broadcast:
        return u"2"_s;
    }
    return QString();
}

std::optional<Edition> editionFromText(const QString &text)
{
    for (const Edition e : {Edition::Current, Edition::Earlier, Edition::Broadcast}) {
        if (editionText(e) == text)
            return e;
    }
    return std::nullopt;
}

} // namespace telvanta::store
