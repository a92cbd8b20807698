#include "budget/ui/frmtycl.h"

#include "budget/cell_edits.h"
#include "budget/ui/dialog_buttons.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

Frmtycl::Frmtycl(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Frmtycl"_s);
    setWindowTitle(u"统一更改材料来源"_s);
    setFont(QFont(u"宋体"_s, 9));
    auto *frame = new QGroupBox(u"材料来源"_s, this);
    auto *grid = new QGridLayout(frame);
    m_options = new QButtonGroup(this);
    const QStringList sources = sourceList();
    for (int i = 0; i < sources.size(); ++i) {
        auto *option = new QRadioButton(sources.at(i), frame);
        option->setObjectName(u"Option1_"_s + QString::number(i));
        m_options->addButton(option, i);
        grid->addWidget(option, i / 2, i % 2);
    }
    QDialogButtonBox *buttons = okCancelButtons(this);
    auto *box = new QVBoxLayout(this);
    box->addWidget(frame);
    box->addWidget(buttons);
}

QString Frmtycl::source() const
{
    QAbstractButton *b = m_options->checkedButton();
    return b ? b->text() : QString();
}

void Frmtycl::setSource(const QString &source)
{
    for (QAbstractButton *b : m_options->buttons())
        b->setChecked(b->text() == source);
}

} // namespace telvanta::budget
