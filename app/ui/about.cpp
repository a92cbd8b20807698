#include "app/ui/about.h"

#include "app/branding.h"
#include "app/ui/forgy.h"

#include "telvanta_build_info.h"

#include <QLabel>

namespace telvanta::app {

using namespace Qt::StringLiterals;

QString versionText()
{
    return u"版本 %1  构建 %2"_s.arg(QString::fromLatin1(TELVANTA_VERSION),
                                     QString::fromLatin1(TELVANTA_BUILD));
}

Forgy *showAbout(QWidget *owner, const store::ProgramFolder &folder, Forgy *existing)
{
    Forgy *about = existing;
    if (!about) {
        about = new Forgy(owner);
        about->setObjectName(u"about"_s);
        about->applyBranding(readBranding(folder));
        about->setBuildText(versionText());
    }
    about->show();
    about->raise();
    about->activateWindow();
    return about;
}

} // namespace telvanta::app
