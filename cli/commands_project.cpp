// Commands on project files: new, info.

#include "base/rounding.h"
#include "base/shell.h"
#include "cli/cli.h"
#include "cli/project_session.h"
#include "document/format_upgrade.h"
#include "document/project_tree.h"
#include "store/database.h"

#include <QFileInfo>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// Makes a project file from the empty template, as the quick wizard does.
int newProject(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    // --name is taken out first, so exactly the file path must be left.
    const QString name = takeOption(args, u"--name"_s);
    if (args.size() != 1)
        return 2;
    const QString path = QFileInfo(args.first()).absoluteFilePath();
    // An existing file is refused with 1 unless --yes is given.
    if (QFileInfo::exists(path) && !ctx.yes) {
        ctx.err << "file exists (use --yes to replace it): " << path << Qt::endl;
        return 1;
    }
    ProjectSession session(ctx);
    // The template is copied to the target path first; the copy is then opened and saved through
    // the session.
    if (!shellcopy(session.state.folder().templatePath(), path)) {
        ctx.err << "cannot copy the template " << session.state.folder().templatePath() << Qt::endl;
        return 1;
    }
    // Both flags are set on the document before session.open.
    session.doc.newgc = true;
    session.doc.sharedopen = false;
    if (!session.open(path))
        return 1;
    // The construction project is renamed only when --name was given; a failed rename returns 1
    // before anything is saved.
    if (!name.isEmpty()) {
        if (Result<void> named = document::nameConstructionProject(session.doc.projconn(), name);
            !named) {
            ctx.err << "cannot name the project: " << named.error() << Qt::endl;
            return 1;
        }
    }
    if (!session.saveAndClose())
        return 1;
    return 0;
}

// Prints the tree of the construction project, its groups and single projects.
int info(Context &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return 2;
    store::Database db(store::FileKind::Project);
    // The file must open read-only and contain a gcxx table; otherwise the same message is printed
    // and 1 is returned.
    if (Result<void> r = db.open(args.first(), store::Database::OpenMode::ReadOnly);
        !r || !db.hasTable(u"gcxx")) {
        ctx.err << "无法正常打开工程文件!" << Qt::endl;
        return 1;
    }
    ctx.out << "file: " << QFileInfo(args.first()).absoluteFilePath() << '\n'
            << "version: " << document::storedVersion(db).value_or(QString()) << '\n';
    const QList<document::ProjectNode> nodes = document::readNodes(db);
    for (int i = 0; i < nodes.size(); ++i) {
        const document::ProjectNode &node = nodes.at(i);
        // Each line is indented by two spaces per level (level 2 gives four spaces) and ends with
        // the node's cost to two decimals, computed from the node list at index i.
        ctx.out << QString(node.level() * 2, u' ') << node.index << "  " << node.number << "  "
                << node.name << "  "
                << telvanta::format(document::nodeFigures(db, nodes, i).cost, 2) << '\n';
    }
    ctx.out.flush();
    return 0;
}

} // namespace

void addProjectCommands(QList<Command> &commands)
{
    commands << Command{u"new"_s, u"FILE [--name NAME]"_s,
                        u"make a project file from the empty template"_s, newProject}
             << Command{u"info"_s, u"FILE"_s,
                        u"print the construction project, its groups and single projects"_s, info};
}

} // namespace telvanta::cli
