#pragma once

#include <QString>

#include <optional>

namespace telvanta::store {

// The library edition (libedition): which fee standard the quota library follows. Start-up reads
// it from the library's Variants table (app::readEdition); it changes the views' columns, the
// settings dialog's controls, captions and defaults, and several generation rules.
enum class Edition {
    Current,   // "": the current telecom edition (the 2008 budget rules; Variants names it)
    Earlier,   // "1": the earlier telecom edition (an empty Variants table): 施工企业资质 and
               //      工程类别 choose fee rows, dispatch beyond 26 km, no 表三丙
    Broadcast, // "2": the broadcast-network edition (Variants' first row is "广电定额")
};

// The edition's text as the program names it: "", "1" or "2".
QString editionText(Edition edition);
// The edition a text names: "" the current, "1" the earlier, "2" the broadcast edition; nothing
// for any other text.
std::optional<Edition> editionFromText(const QString &text);

} // namespace telvanta::store
