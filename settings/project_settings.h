#pragma once

#include "budget/variable_names.h"
#include "store/edition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <utility>

namespace telvanta::store {
class Database;
}

namespace telvanta::settings {

// The settings of a single project as the settings dialog Frmset holds them: one value per
// control, stored as the project variables of xtbl (group letter and index: C5, T4, K29, O2 0),
// named in budget/variable_names.h.

// The three option-button groups: O1 0–1, O2 0–1, O3 0–3 (O3 is two pairs, 0–1 and 2–3).
enum class OptionGroup { O1, O2, O3 };

// The change flags (dirty 0 to 6): which groups of fee lines confirming regenerates.
enum Flag {
    TableOneFlag = 0,      // table one lines
    TableTwoFlag = 1,      // table two lines
    LabourAdjustFlag = 2,  // 表三甲 adjustment lines
    MachineAdjustFlag = 3, // 表三乙 and 表三丙 adjustment lines
    MaterialFeeFlag = 4,   // material fee lines and repricing
    TableFiveFlag = 5,     // table five lines
    ExchangeRateFlag = 6,  // exchange rate only: no regeneration
};
inline constexpr int kFlagCount = 7;

// How the dialog was opened: its caption.
enum class Caption {
    Settings,   // "工程设置" / "工程属性": the current single project
    NewProject, // "新建工程": a new single project (addgc)
    Imported,   // "导入工程": a converted project, confirmed without being shown
};

// The values of every control: what the generators read and saveset writes. The code reads and
// writes them through the accessors named in budget/variable_names.h (values.engineeringType() is
// C5); the arrays are the stored groups, indexed as xtbl stores them.
struct SettingsValues
{
    std::array<QString, kComboCount> C;
    std::array<QString, kTextCount> T;
    std::array<bool, kCheckCount> K{};
    std::array<bool, 2> O1{};
    std::array<bool, 2> O2{};
    std::array<bool, 4> O3{};
    bool unify = false; // "统一设置": apply C13 to every single project on confirmation (not stored)

#define TELVANTA_ACCESSOR(array, type, index, accessor) \
    type &accessor() \
    { \
        return array[index]; \
    } \
    const type &accessor() const \
    { \
        return array[index]; \
    }
#define TELVANTA_C(index, accessor, Constant, caption) \
    TELVANTA_ACCESSOR(C, QString, index, accessor)
#define TELVANTA_T(index, accessor, Constant, caption) \
    TELVANTA_ACCESSOR(T, QString, index, accessor)
#define TELVANTA_K(index, accessor, Constant, caption) TELVANTA_ACCESSOR(K, bool, index, accessor)
#define TELVANTA_O(group, index, accessor, Constant, caption) \
    TELVANTA_ACCESSOR(group, bool, index, accessor)
    TELVANTA_SETTINGS_COMBOS(TELVANTA_C)
    TELVANTA_SETTINGS_TEXTS(TELVANTA_T)
    TELVANTA_SETTINGS_CHECKS(TELVANTA_K)
    TELVANTA_SETTINGS_OPTIONS(TELVANTA_O)
#undef TELVANTA_ACCESSOR
#undef TELVANTA_C
#undef TELVANTA_T
#undef TELVANTA_K
#undef TELVANTA_O
};

// Frmset: the model of the settings dialog. It holds the values, the lists of the combo boxes, the
// edition's rules (hidden controls, captions, defaults), the change flags and the reactions of
// the controls to each other (K20 refills C12's list, C5 empties C14, K26 enables the
// long-distance controls). The dialog is a view of it; the command line and the tests drive it.
class ProjectSettings
{
public:
    // The designed defaults, with the edition's applied. The library supplies C12's list when K20
    // is checked.
    ProjectSettings(store::Database &library, store::Edition libedition);

    store::Edition libedition() const { return m_edition; }
    const SettingsValues &values() const { return m_values; }
    // The values for the generators, which may fill in a control (T4 "0" when empty).
    SettingsValues &values() { return m_values; }

    QString combo(int index) const { return m_values.C.at(std::size_t(index)); }
    QString text(int index) const { return m_values.T.at(std::size_t(index)); }
    bool checked(int index) const { return m_values.K.at(std::size_t(index)); }
    bool option(OptionGroup group, int index) const;

    // The list offered by combo box `index`.
    QStringList list(int index) const { return m_lists.at(std::size_t(index)); }
    void setList(int index, const QStringList &items) { m_lists.at(std::size_t(index)) = items; }
    // True for the combo boxes that take only a text of their list.
    static bool listOnly(int index);

    // Control names: "C5", "T4", "K29", "O3.2". Whether the edition shows the control.
    bool isVisible(const QString &control) const;
    // Whether the control can be used: O3 0–3 and T22, T23 only while K26 is checked.
    bool isEnabled(const QString &control) const;
    // The caption of check box K`index` in this edition.
    QString checkCaption(int index) const;
    // The label of C6's place: "工程类别:", or "设备安装类型" in edition "" (showing C14 there).
    QString typeClassLabel() const;

    // --- changes as the person makes them (flags are set only while loaded) ---

    // A click on `text` in combo box `index`'s list (or a typed text where the box takes any).
    // False, and nothing changes, when the box takes only its list and the text is not in it.
    bool chooseCombo(int index, const QString &text);
    // A change of text box `index`; nothing happens when the text stays the same.
    void setText(int index, const QString &text);
    // Check box `index` set to `on`; its click runs only when the state changes.
    void setChecked(int index, bool on);
    // A click on option button `index` of `group`: it is selected and its partner is not.
    void clickOption(OptionGroup group, int index);

    // Applies "NAME=value" as the person's change: C5=通信线路工程, T4=120, K12=1 (or true),
    // O2.1=true (false selects the partner), 统一设置=1. False with `error` set when the name is
    // unknown or the value is refused.
    bool set(const QString &name, const QString &value, QString *error = nullptr);
    // Every stored variable as NAME and value, in the order C0…C15, T0…T28, K0…K40, O1.0 … O3.3;
    // check boxes as "0"/"1", options as "true"/"false".
    QList<std::pair<QString, QString>> variables() const;

    // --- loading (loadset) ---

    // A stored value, set as the dialog sets a control while it fills itself: the controls react
    // to each other, no flag is set before finishLoading().
    void loadCombo(int index, const QString &text);
    void loadOption(OptionGroup group, int index, bool on);

    // loaded: false while the dialog fills itself; flags 0 to 5 cleared.
    void beginLoading();
    // loaded becomes true; flag 1 is set when K29 is checked, so that table two is always
    // regenerated while cables count as equipment.
    void finishLoading();
    bool isLoaded() const { return m_loaded; }

    // dirty: the change flags.
    bool flag(int index) const { return m_dirty.at(std::size_t(index)); }
    void setFlag(int index, bool on = true) { m_dirty.at(std::size_t(index)) = on; }
    bool anyRegeneration() const; // any of flags 0 to 5

    Caption caption = Caption::Settings;
    bool visible = true; // the dialog is shown (a converted project is confirmed unseen)

private:
    void mark(std::initializer_list<int> flags);
    // The engineering type changed: C14 emptied, K20 unchecked, checked and set back.
    void typeChanged();
    // K20 became checked: C12's list from the fee-rate table for the type, C12 emptied.
    void refillInstrumentList();

    store::Database &m_library;
    store::Edition m_edition;
    SettingsValues m_values;
    std::array<QStringList, kComboCount> m_lists;
    std::array<bool, kFlagCount> m_dirty{};
    bool m_loaded = false;
};

// The display name of a single project: "[" + T0 + "]" + T2.
QString displayName(const SettingsValues &values);

// Today's date as T3 holds it: year "年" month "月" day "日", without leading zeros.
QString compilationDate();

} // namespace telvanta::settings
