#include "cli/project_session.h"

#include "app/startup.h"
#include "navigation/project_tree.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

ProjectSession::ProjectSession(Context &ctx)
    : state(ctx.folder())
    , doc(state, ctx.prompt)
    , recent(state.sysconn, settings)
    , file(doc, &recent)
    , m_ctx(ctx)
{
    if (Result<QStringList> r = state.folder().ensure(); !r)
        ctx.err << r.error() << Qt::endl;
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

bool ProjectSession::selectProject(const QString &number)
{
    const QString name = doc.projconn()
                             .scalar(u"SELECT 项目名称 FROM gcxx WHERE 项目编号=? AND length(索引)=6"_s,
                                     {number})
                             .toString();
    if (name.isEmpty() || !navigation::selectproj(doc, name)) {
        m_ctx.err << "no single project numbered " << number << Qt::endl;
        return false;
    }
    doc.curprojno = number;
    return file.loadfile(QString());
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
