#pragma once

#include "budget/quantity_dialog.h"

#include <QMap>
#include <QStringList>

namespace telvanta::budget {

// Answers the quantity dialog from given choices, as the command line's options and the tests
// do: the quantity, adjustments to check (by 换算名称, in list order), materials to uncheck,
// replacements to choose, a new name, or Cancel.
class ScriptedQuantityDialog : public QuantityDialog
{
public:
    QString quantity;
    QStringList adjust;
    QStringList without;
    QMap<QString, QString> replace; // material code → replacement code
    QString name;                   // replaces 工程名称 when not empty
    bool cancel = false;
    bool keepDemolitionMaterials = false; // unchecks "拆除子目不计取主材"

    QStringList unknown; // choices that matched nothing in the dialog
    int shown = 0;

    void exec(QuantityDialogModel &model) override
    {
        ++shown;
        if (!name.isEmpty())
            model.name = name;
        model.excludeDemolitionMaterials = !keepDemolitionMaterials;
        for (const QString &a : adjust) {
            if (!model.checkAdjustment(a))
                unknown << a;
        }
        for (const QString &w : without) {
            const int i = model.materialIndex(w);
            if (i < 0)
                unknown << w;
            model.setMaterialChecked(i, false);
        }
        for (auto it = replace.cbegin(); it != replace.cend(); ++it) {
            const int i = model.materialIndex(it.key());
            if (i < 0)
                unknown << it.key();
            model.chooseReplacement(i, it.value());
        }
        model.quantity = quantity;
        if (cancel)
            model.cancel();
    }
};

} // namespace telvanta::budget
