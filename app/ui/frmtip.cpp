#include "app/ui/frmtip.h"

#include "app/branding.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QVBoxLayout>

namespace telvanta::app {

using namespace Qt::StringLiterals;

frmTip::frmTip(const QString &tipsFile, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmTip"_s);
    setWindowTitle(u"每日一贴"_s);
    setFont(QFont(u"宋体"_s, 9));
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setStyleSheet(u"QFrame { background: white; }"_s);
    auto *heading = new QLabel(u"您知道吗..."_s, panel);
    heading->setObjectName(u"Label1"_s);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(12);
    heading->setFont(bold);
    auto *icon = new QLabel(panel);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    m_tip = new QLabel(panel);
    m_tip->setObjectName(u"lblTipText"_s);
    m_tip->setWordWrap(true);
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tip->setMinimumSize(340, 120);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->addWidget(heading);
    text->addWidget(m_tip, 1);
    panelLayout->addLayout(text, 1);

    m_startup = new QCheckBox(u"在启动时显示提示(&S)"_s, this);
    m_startup->setObjectName(u"chkLoadTipsAtStartup"_s);
    m_startup->setChecked(true);
    connect(m_startup, &QCheckBox::clicked, this, [](bool on) { setShowTipsAtStartup(on); });
    auto *next = new QPushButton(u"下一条提示(&N)"_s, this);
    next->setObjectName(u"cmdNextTip"_s);
    auto *ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"cmdOK"_s);
    ok->setDefault(true);
    connect(next, &QPushButton::clicked, this, &frmTip::nextTip);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(next);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_startup);
    if (!LoadTips(tipsFile))
        m_tip->setText(missingTipsText());
}

bool frmTip::LoadTips(const QString &file)
{
    bool found = false;
    m_tips = loadTips(file, &found);
    if (!found)
        return false;
    nextTip();
    return true;
}

void frmTip::nextTip()
{
    if (m_tips.isEmpty())
        return;
    m_current = int(m_tips.size() * QRandomGenerator::global()->generateDouble()) + 1;
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    if (!m_tips.isEmpty())
        m_tip->setText(m_tips.at(m_current - 1));
}

} // namespace telvanta::app
