// telvanta: the desktop program.

#include "app/branding.h"
#include "app/ui/dialog_prompt.h"
#include "document/project_file.h"
#include "app/ui/forgy.h"
#include "app/ui/start_sequence.h"
#include "base/logging.h"
#include "app/ui/main_window.h"
#include "app/ui/screenshots.h"
#include "app/ui/translations.h"
#include "document/user_settings.h"
#include "store/process_state.h"

#include <QApplication>
#include <QTimer>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>

using namespace Qt::StringLiterals;
using namespace telvanta;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"telvanta"_s);
    QApplication::setOrganizationName(u"Telvanta"_s);
    // Qt's own buttons and file dialogs speak Chinese, as the program does.
    app::installQtTranslations(app);

    // The dialogs' font "宋体" 9 maps to SimSun where present, else Noto Serif CJK.
    QFont::insertSubstitutions(u"宋体"_s,
                               {u"SimSun"_s, u"Noto Serif CJK SC"_s, u"Noto Sans CJK SC"_s});
    QApplication::setFont(QFont(u"宋体"_s, 9));

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption homeOption(u"home"_s, u"program folder"_s, u"DIR"_s);
    parser.addOption(homeOption);
    QCommandLineOption
        screenshotOption(u"screenshot"_s,
                         u"writes pictures of every view of the file into DIR and exits"_s,
                         u"DIR"_s);
    parser.addOption(screenshotOption);
    parser.addPositionalArgument(u"file"_s, u"project file to open"_s);
    parser.process(app);

    const store::ProgramFolder folder = store::ProgramFolder::resolve(parser.value(homeOption));
    if (Result<QStringList> r = folder.ensure(); !r)
        qWarning("%s", qPrintable(r.error()));
    // What goes wrong is kept in the program folder, where a person or support can read it.
    if (!installLogFile(folder.path(u"telvanta.log"_s)))
        qWarning("the log file cannot be written in %s", qPrintable(folder.root()));

    store::ProcessState state(folder);
    // The splash comes first and applies the branding file.
    const app::Branding branding = app::readBranding(folder);
    if (!branding.title.isEmpty())
        state.apptitle = branding.title;
    state.unitName = branding.unitName;
    const QString file = parser.positionalArguments().value(0);
    const bool screenshots = parser.isSet(screenshotOption);
    app::Forgy splash;
    splash.applyBranding(branding);
    app::DialogPrompt prompt;
    app::MDIForm1 window(state, prompt);
    app::StartSequence start(window, splash, {3000, file, std::nullopt});
    if (!screenshots)
        start.start();
    window.startedWithFile = !file.isEmpty();
    window.load();
    document::UserSettings settings = document::loadSettings(state);
    window.setSettings(&settings);
    app::applyBranding(window, branding);
    document::removeSaveLeftovers(folder);
    if (screenshots) {
        window.show();
        if (!file.isEmpty())
            window.opengcfile(QFileInfo(QString(file).remove(u'"')).absoluteFilePath());
        for (const QString &path : app::writeScreenshots(window, parser.value(screenshotOption)))
            qInfo("%s", qPrintable(path));
        window.close();
        state.sysconn.close();
        return 0;
    }
    // The silent update check, once the window is up: it never reports an error and only asks
    // when the service offers a newer version.
    QTimer::singleShot(5000, &window, [&window] { window.checkForUpdate(false); });
    const int rc = QApplication::exec();
    document::saveSettings(state, settings, settings.folders.value(0, folder.projectsFolder()));
    state.sysconn.close();
    return rc;
}
