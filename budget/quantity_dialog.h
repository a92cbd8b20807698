#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {

// The decisions of the quantity dialog Frmhs ("输入工程量") without its widgets: the adjustment
// list with the coefficient boxes it drives, the main materials with their replacements, and
// the quantity. The dialog window shows this model; tests and the command line drive it directly.
class QuantityDialogModel
{
public:
    struct Adjustment
    {
        QString name;    // 换算名称
        QString content; // 换算内容
        QString text;    // the entry as listed: 换算名称 + "[" + 换算内容 + "]"
        bool checked = false;
    };
    struct Material
    {
        QString code; // 材料编号
        QString name; // 材料名称
        QString text; // code + "|" + name
        bool checked = true;
        QString replacement; // the chosen replacement's code, "" for none
    };

    // Reads the adjustment list and the main materials of quota `code` from the library.
    QuantityDialogModel(store::Database &library, const QString &code, const QString &index,
                        const QString &name, const QString &unit, const QString &quantity);

    QString code;                           // 定额编号 (read-only)
    QString name;                           // 工程名称 (editable)
    QString quantity;                       // 工程量 text
    QString unit;                           // 单位 (read-only)
    bool excludeDemolitionMaterials = true; // "拆除子目不计取主材"

    const QList<Adjustment> &adjustments() const { return m_adjustments; }
    const QList<Material> &materials() const { return m_materials; }

    // Checking or unchecking an adjustment recomputes the boxes, the new name and the mark.
    void setAdjustmentChecked(int index, bool checked);
    // Checks the adjustment entries whose 换算名称 is `name`; false when there is none.
    bool checkAdjustment(const QString &name);

    void setMaterialChecked(int index, bool checked);
    // The replacements of a material: clk rows whose 材料编号 begins with its code and "B".
    QStringList replacementsFor(int index) const;
    // Chooses a replacement (its code) for a material; the frame caption shows it.
    void chooseReplacement(int index, const QString &replacementCode);
    int materialIndex(const QString &code) const;

    // Cancel (or closing the window): the quantity is emptied; the entry goes on.
    void cancel() { quantity.clear(); }

    // The coefficient boxes "工日:", "机械:", "仪表:" as shown ("" or a product such as "*1.2").
    QString labourBox, machineBox, instrumentBox;
    QString newName;         // the name an adjustment produced, "" when none
    bool demolition = false; // a checked adjustment is a demolition
    QString materialCaption; // the frame caption: "选择主材" or "选择主材[replacement]"

    // What storing the item uses.
    double labourFactor() const { return boxValue(labourBox); }
    double machineFactor() const { return boxValue(machineBox); }
    double instrumentFactor() const { return boxValue(instrumentBox); }
    double quantityValue() const;
    QString storedName() const { return newName.isEmpty() ? name : newName; }
    bool suffixDemolition() const { return demolition && excludeDemolitionMaterials; }

    static double boxValue(const QString &box);

private:
    void recompute();

    store::Database &m_library;
    QList<Adjustment> m_adjustments;
    QList<Material> m_materials;
};

// How the engine reaches the quantity dialog: the GUI shows Frmhs, tests and the command line
// answer from a script. exec returns when the person pressed OK or Cancel (after model.cancel()).
class QuantityDialog
{
public:
    virtual ~QuantityDialog() = default;
    virtual void exec(QuantityDialogModel &model) = 0;
};

} // namespace telvanta::budget
