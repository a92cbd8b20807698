// The one mapping between the views of the budget window and their button keys.

#include "budget/view_keys.h"

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// One row of the view table: a view, its button key and the group whose page holds its button.
struct ViewEntry
{
    View view;
    const char16_t *key;
    ViewGroup group;
};

// entry(View) scans this table from the top, so a View missing from it falls back to the first row
// and gets "but11" and the TableOne group.
constexpr ViewEntry kViewEntries[] = {
    {View::TableOne, u"but11", ViewGroup::TableOne},
    {View::TableTwo, u"but21", ViewGroup::TableTwo},
    {View::Quotas, u"but31", ViewGroup::TableThree},
    {View::Machines, u"but32", ViewGroup::TableThree},
    {View::Instruments, u"but33", ViewGroup::TableThree},
    {View::MaterialSummary, u"but41", ViewGroup::TableFour},
    {View::MainMaterials, u"but42", ViewGroup::TableFour},
    {View::OwnerMaterials, u"but43", ViewGroup::TableFour},
    {View::InstalledEquipment, u"but44", ViewGroup::TableFour},
    {View::UninstalledEquipment, u"but45", ViewGroup::TableFour},
    {View::ImportedMaterials, u"but46", ViewGroup::TableFour},
    {View::ImportedInstalledEquipment, u"but47", ViewGroup::TableFour},
    {View::ImportedUninstalledEquipment, u"but48", ViewGroup::TableFour},
    {View::OtherCosts, u"but51", ViewGroup::TableFive},
    {View::ImportedOtherCosts, u"but52", ViewGroup::TableFive},
    {View::Reports, u"but61", ViewGroup::Reports},
    {View::OnlineUpdate, u"but71", ViewGroup::Online},
    {View::OnlinePrices, u"but72", ViewGroup::Online},
    {View::OnlineSupport, u"but73", ViewGroup::Online},
    {View::Website, u"but74", ViewGroup::Online},
    {View::Downloads, u"but75", ViewGroup::Online},
};

// One row of the group table: a group, its bar key and the view that opening the group shows.
struct GroupEntry
{
    ViewGroup group;
    const char16_t *key;
    View first;
};

// Each first view here is listed in kViewEntries under the same group, so groupOf(firstViewOf(g))
// gives back g for every group.
constexpr GroupEntry kGroupEntries[] = {
    {ViewGroup::TableOne, u"but1", View::TableOne},
    {ViewGroup::TableTwo, u"but2", View::TableTwo},
    {ViewGroup::TableThree, u"but3", View::Quotas},
    {ViewGroup::TableFour, u"but4", View::MaterialSummary},
    {ViewGroup::TableFive, u"but5", View::OtherCosts},
    {ViewGroup::Reports, u"but6", View::Reports},
    {ViewGroup::Online, u"but7", View::OnlineUpdate},
};

// Linear search by view; a view without a row gets the first row instead of failing, so viewKey
// never returns an empty key.
const ViewEntry &entry(View view)
{
    for (const ViewEntry &e : kViewEntries) {
        if (e.view == view)
            return e;
    }
    return kViewEntries[0];
}

// As above for groups: an unlisted group falls back to the TableOne row and the key "but1".
const GroupEntry &entry(ViewGroup group)
{
    for (const GroupEntry &e : kGroupEntries) {
        if (e.group == group)
            return e;
    }
    return kGroupEntries[0];
}

} // namespace

QString viewKey(View view)
{
    return QString::fromUtf16(entry(view).key);
}

// Compares the whole text, case and all, with each view key, so "BUT31" or a group key such as
// "but3" gives nothing.
std::optional<View> viewFromKey(const QString &key)
{
    for (const ViewEntry &e : kViewEntries) {
        if (key == QStringView(e.key))
            return e.view;
    }
    return std::nullopt;
}

QString groupKey(ViewGroup group)
{
    return QString::fromUtf16(entry(group).key);
}

// Only the group keys "but1" … "but7" match here, so a view key like "but31" gives nothing.
std::optional<ViewGroup> groupFromKey(const QString &key)
{
    for (const GroupEntry &e : kGroupEntries) {
        if (key == QStringView(e.key))
            return e.group;
    }
    return std::nullopt;
}

ViewGroup groupOf(View view)
{
    return entry(view).group;
}

View firstViewOf(ViewGroup group)
{
    return entry(group).first;
}

} // namespace telvanta::budget
