#include "cli/project_session.h"

#include "app/startup.h"

#include <QDir>
#include <QFileInfo>

namespace telvanta::cli {

ProjectSession::ProjectSession(Context &ctx)
    : state(ctx.folder())
    , doc(state, ctx.prompt)
    , recent(state.sysconn, settings)
    , file(doc, &recent)
    , m_ctx(ctx)
{
    state.folder().ensure();
    app::loadMain(state);
    settings = app::loadSettings(state);
}

ProjectSession::~ProjectSession()
{
    if (file.isOpen()) {
        // Leaving without saving: the user's file stays as it was.
        m_ctx.prompt.yesNoAnswers.enqueue(false);
        file.close();
    }
    app::saveSettings(state, settings, settings.folders.value(0, state.folder().projectsFolder()));
}

bool ProjectSession::open(const QString &path)
{
    return file.opengcfile(QFileInfo(path).absoluteFilePath());
}

bool ProjectSession::saveAndClose()
{
    const bool saved = file.save();
    // The file was just written: closing has nothing more to write back.
    m_ctx.prompt.yesNoAnswers.enqueue(false);
    file.close();
    return saved;
}

} // namespace telvanta::cli
