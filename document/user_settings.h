#pragma once

#include <QString>
#include <QStringList>

namespace telvanta::store {
class ProcessState;
}

namespace telvanta::document {

// The user's preferences kept in table xtb of qvsd.sys, as the quick wizard reads them when it
// loads and writes them back when it unloads.
struct UserSettings
{
    int nextfileid = 1;  // 保存编号: next id of the recent-file table
    QStringList folders; // 浏览: recently used project folders
    int xp = 0;          // XP: command-bar style 0..3
    bool loaded = false; // the settings file existed and was read
};

// Opens sysconn on qvsd.sys when the file exists and reads xtb: every row with a non-empty value
// is taken (保存编号, 浏览, 施工单位 → defbuilder, 编制人 → defcompiler, XP, color → backcolor).
UserSettings loadSettings(store::ProcessState &state);

// Writes the settings back to xtb row by row: 保存编号, 浏览 (the folder box text first, then every
// other listed folder not already in the text, each followed by "|"), 施工单位, 编制人, XP, color.
// A missing XP row is added; a missing color row only when backcolor is not empty.
void saveSettings(store::ProcessState &state, const UserSettings &settings,
                  const QString &currentFolder);

} // namespace telvanta::document
