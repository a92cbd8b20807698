#include "app/ui/translations.h"

#include "base/logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace telvanta::app {

using namespace Qt::StringLiterals;

bool installQtTranslations(QCoreApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&app);
    if (!translator->load(u"qtbase_zh_CN"_s, folder)) {
        qCWarning(lcApp) << "Qt's Chinese translations are not installed in" << folder;
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace telvanta::app
