#include "app/ui/dialog_prompt.h"
#include "app/ui/main_window.h"
#include "store/process_state.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace telvanta;

class MainWindow : public test::ProgramFolderTest
{
};

TEST_F(MainWindow, StartsWithTheLibraryAndExitsCleanly)
{
    store::ProcessState state(folder());
    app::DialogPrompt prompt;
    {
        app::MDIForm1 window(state, prompt);
        window.load();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.windowTitle(), u"OrvaneTelvanta"_s);
        EXPECT_TRUE(state.libconn.isOpen());
        EXPECT_EQ(state.libedition, u""_s);
        EXPECT_TRUE(window.findChild<QProgressBar *>(u"PrgBar1"_s)->isVisible());
        EXPECT_NE(window.findChild<QAction *>(u"miFExit"_s), nullptr);

        const QString shot = qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR");
        if (!shot.isEmpty())
            window.grab().save(shot + u"/main_window.png"_s);

        window.close();
        EXPECT_EQ(window.tag(), u"close"_s);
        EXPECT_FALSE(state.libconn.isOpen());
    }

    // The branding title replaces the caption.
    state.apptitle = u"某某通信概预算"_s;
    app::MDIForm1 branded(state, prompt);
    branded.load();
    EXPECT_EQ(branded.windowTitle(), u"某某通信概预算"_s);
}
