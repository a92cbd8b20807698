#pragma once

#include "budget/view_keys.h"
#include "document/project_tree.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace telvanta::document {

// The status-bar texts of the open single project. text2 is always set; a panel whose variable
// has no row is nothing here, and the window leaves it as it was.
struct StatusTexts
{
    QString text2;
    std::optional<QString> text3, text4, text5, text6;
};

// What loading a project file found for the windows to show: the main window takes the
// caption, the status texts and the document commands' state, the budget window the tree,
// the hidden view buttons and whether its grid and view bar are usable.
struct ViewState
{
    QString caption;                   // the budget window's caption: gcpath
    document::ProjectTree tree;        // the project tree and the single project chosen
    QList<budget::View> hiddenButtons; // the views whose table's bgset row has 显示 false
    StatusTexts status;
    QString formatVersion;     // 版本 after the upgrade
    bool hasQuotaRows = false; // the single project shown has b3j rows: document commands on
    bool reloaded = false;     // loadfile("") after a change of single project: tree unchanged
};

} // namespace telvanta::document
