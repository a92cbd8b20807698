/*
 * Decides whether the dispatch distance text and the beyond-35-km box disagree, and returns the
 * warning the settings dialog shows, or an empty string when they agree or the edition is not the
 * current one.
 */
#include "settings/dispatch_hint.h"

#include "budget/fee_bands.h"
#include "settings/project_settings.h"

namespace telvanta::settings {

using namespace Qt::StringLiterals;

QString dispatchHint(const SettingsValues &values, store::Edition libedition)
{
    // Only the current telecom edition has the box; the earlier one decides by the distance.
    if (libedition != store::Edition::Current)
        return QString();
    const double threshold = budget::dispatchThreshold(libedition);
    // Only the number at the start of the distance text counts; an empty or unreadable distance
    // leaves km empty.
    const std::optional<double> km = budget::leadingNumber(values.dispatchDistanceKm());
    const QString limit = QString::number(threshold);
    const bool beyond = values.dispatchBeyond35Km();
    // A distance above the threshold with the box unticked means table two will not charge the
    // dispatch fee.
    if (!beyond && km && *km > threshold) {
        return u"调遣里程 %1 公里已超过%2公里，但未勾选“施工现场与企业的距离超过35Km以外”："
               "表二的施工队伍调遣费将不计取。"_s.arg(QString::number(*km), limit);
    }
    // The box is ticked, but the distance is empty, unreadable, or not above the threshold; the
    // message says "未填" when no number could be read.
    if (beyond && (!km || *km <= threshold)) {
        return u"已勾选“施工现场与企业的距离超过35Km以外”，但调遣里程%1未超过%2公里："
               "请核对调遣里程或这一选项。"_s.arg(km ? u" "_s + QString::number(*km) + u" 公里"_s
                                                     : u"未填"_s,
                                                  limit);
    }
    return QString();
}

} // namespace telvanta::settings
