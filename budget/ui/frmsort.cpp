#include "budget/ui/frmsort.h"

#include "budget/material_tools.h"
#include "budget/ui/dialog_buttons.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

// The caption of a sort column.
QString captionOf(const QString &key)
{
    if (key == u"SOURCE"_s)
        return u"材料来源"_s;
    if (key == u"TYPE"_s)
        return u"类别"_s;
    return key;
}

} // namespace

Frmsort::Frmsort(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Frmsort"_s);
    setWindowTitle(u"排序"_s);
    setFont(QFont(u"宋体"_s, 9));
    auto *box = new QVBoxLayout(this);
    const QStringList captions{u"1.先按以下列进行排序"_s, u"2.再按以下列进行排序"_s,
                               u"3.后按以下列进行排序"_s};
    const QStringList defaults{u"SOURCE"_s, u"TYPE"_s, u"名称"_s};
    for (int g = 0; g < captions.size(); ++g) {
        auto *frame = new QGroupBox(captions.at(g), this);
        auto *row = new QHBoxLayout(frame);
        auto *group = new QButtonGroup(this);
        for (const QString &key : materialSortKeys()) {
            auto *option = new QRadioButton(captionOf(key), frame);
            option->setProperty("sortKey", key);
            option->setChecked(key == defaults.at(g));
            group->addButton(option);
            row->addWidget(option);
        }
        m_groups << group;
        box->addWidget(frame);
    }
    QDialogButtonBox *buttons = okCancelButtons(this);
    box->addWidget(buttons);
}

QStringList Frmsort::keys() const
{
    QStringList list;
    for (QButtonGroup *group : m_groups) {
        if (QAbstractButton *b = group->checkedButton())
            list << b->property("sortKey").toString();
    }
    return list;
}

void Frmsort::choose(int group, const QString &key)
{
    if (group < 0 || group >= m_groups.size())
        return;
    for (QAbstractButton *b : m_groups.at(group)->buttons())
        b->setChecked(b->property("sortKey").toString() == key);
}

} // namespace telvanta::budget
