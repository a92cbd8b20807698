#include "cli/project_session.h"

#include "document/engine_hooks.h"
#include "app/startup.h"
#include "document/project_tree.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>

#include <tuple>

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
    document::connectEngine(file);
    app::loadMain(state);
    settings = document::loadSettings(state);
}

ProjectSession::~ProjectSession()
{
    // Leaving without saving: the user's file stays as it was.
    if (file.isOpen())
        std::ignore = file.close(closeMode());
    document::saveSettings(state, settings,
                           settings.folders.value(0, state.folder().projectsFolder()));
}

document::CloseMode ProjectSession::closeMode() const
{
    // A working copy this command did not make (a crash's, another window's) is never deleted.
    return file.openedLeftoverCopy() ? document::CloseMode::KeepCopy : document::CloseMode::Discard;
}

bool ProjectSession::open(const QString &path)
{
    return file.opengcfile(QFileInfo(path).absoluteFilePath()).has_value();
}

bool ProjectSession::selectProject(const QString &number)
{
    const QString name = document::singleProjectName(doc.projconn(), number);
    if (name.isEmpty() || !document::selectproj(doc, name)) {
        m_ctx.err << "no single project numbered " << number << Qt::endl;
        return false;
    }
    doc.curprojno = number;
    return file.loadfile(QString()).has_value();
}

bool ProjectSession::saveAndClose()
{
    // What the program's close does when the answer is Yes: the pending recalculation, then the
    // working copy over the file.
    if (file.zjs) {
        if (Result<void> done = file.zjs(doc); !done) {
            m_ctx.err << "造价计算失败, the file is unchanged: " << done.error() << Qt::endl;
            return false;
        }
    }
    if (Result<void> saved = file.save(); !saved)
        return false;
    const QString path = doc.gcpath;
    // Nothing is left to write back: the file holds the working copy's state.
    if (!file.close(closeMode()))
        return false;
    m_ctx.out << "saved " << path << Qt::endl;
    return true;
}

} // namespace telvanta::cli
