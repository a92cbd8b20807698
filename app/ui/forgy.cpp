#include "app/ui/forgy.h"

#include "app/artwork.h"
#include "app/ui/main_window.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace telvanta::app {

using namespace Qt::StringLiterals;

Forgy::Forgy(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(u"Forgy"_s);
    setWindowTitle(u"Telvanta"_s);
    setFont(QFont(u"宋体"_s, 9));
    m_picture = new QLabel(this);
    m_picture->setObjectName(u"Image1"_s);
    m_version = new QLabel(u"版本:V4.2"_s, this);
    m_version->setObjectName(u"Label1"_s);
    m_version->setStyleSheet(u"color: white; background: transparent;"_s);
    const QPixmap drawn = QPixmap::fromImage(drawSplash());
    m_picture->setPixmap(drawn);
    m_picture->setGeometry(0, 0, drawn.width(), drawn.height());
    setFixedSize(drawn.size());
    m_version->setGeometry(width() - 140, height() - 28, 130, 20);
}

void Forgy::applyBranding(const Branding &branding)
{
    if (!branding.version.isEmpty())
        m_version->setText(branding.version);
    const QString background = !branding.picturePath.isEmpty() ? branding.picturePath
                                                               : branding.backgroundPath;
    const QPixmap picture(background);
    if (!picture.isNull()) {
        m_picture->setPixmap(picture);
        m_picture->setGeometry(0, 0, picture.width(), picture.height());
        if (!branding.picturePath.isEmpty())
            setFixedSize(picture.size());
    }
    // The version label ends near the right edge (1000 twips: 67 pixels).
    m_version->adjustSize();
    m_version->move(width() - 67 - m_version->width() / 2, height() - 28);
}

void Forgy::setBuildText(const QString &text)
{
    if (!m_build) {
        m_build = new QLabel(this);
        m_build->setObjectName(u"buildLabel"_s);
        m_build->setStyleSheet(u"color: white; background: rgba(0, 0, 0, 90); padding: 2px 6px;"_s);
    }
    m_build->setText(text);
    m_build->adjustSize();
    m_build->move(width() - m_build->width() - 10, height() - 56);
    m_build->show();
}

void Forgy::mousePressEvent(QMouseEvent *event)
{
    hide();
    event->accept();
}

void applyBranding(MDIForm1 &window, const Branding &branding)
{
    if (!branding.title.isEmpty())
        window.setWindowTitle(branding.title);
    if (!branding.iconPath.isEmpty())
        window.setWindowIcon(QIcon(branding.iconPath));
    if (!branding.siteName.isEmpty()) {
        if (QAction *a = window.action(u"miHwz"_s))
            a->setText(u"访问"_s + branding.siteName + u"网站"_s);
        if (QAction *a = window.action(u"miHabout"_s))
            a->setText(u"关于"_s + branding.siteName);
    }
    window.setServiceHost(branding.serviceHost);
    for (const QString &name : branding.hiddenEntries)
        window.showCommand(name, false);
    if (!branding.telephone.isEmpty()) {
        if (auto *text1 = window.findChild<QLabel *>(u"text1"_s))
            text1->setText(branding.telephone);
    }
}

} // namespace telvanta::app
