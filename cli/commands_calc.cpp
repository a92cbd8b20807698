// Commands of the formula engine and the expression parser.

#include "app/startup.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "calc/expression_parser.h"
#include "calc/formula_evaluator.h"
#include "cli/cli.h"
#include "store/database.h"
#include "store/process_state.h"

#include <QFileInfo>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// A number as the commands print it: up to 15 significant digits, never "-0".
QString numberText(double value)
{
    return QString::number(value == 0 ? 0.0 : value, 'g', 15);
}

// eval TEXT: the result text of the arithmetic evaluator; an empty line when it is invalid.
int evalCommand(Context &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return 2;
    ctx.out << calc::jsbds(args.first()) << Qt::endl;
    return 0;
}

// expr TEXT: the expression parser's value, a tab, LastErrorPosition; the failure on stderr.
int exprCommand(Context &ctx, const QStringList &args)
{
    if (args.size() != 1)
        return 2;
    calc::clsExpressionParser parser;
    const double value = parser.ParseExpression(args.first());
    ctx.out << numberText(value) << '\t' << parser.LastErrorPosition() << Qt::endl;
    if (const auto &error = parser.LastError())
        ctx.err << error->message << " (0x" << QString::number(error->number(), 16) << ')'
                << Qt::endl;
    return 0;
}

// formula [FILE --project N] TEXT [--label 一=100 …]: the value of a fee formula, against the
// totals of a single project of a project file when one is given. The file is opened read-only:
// nothing is written, no working copy is made.
int formulaCommand(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString projectNo = takeOption(args, u"--project"_s);
    QList<budget::BudgetDocument::FormulaLabel> labels;
    for (const QString &binding : takeOptions(args, u"--label"_s)) {
        const qsizetype at = binding.indexOf(u'=');
        const auto value =
            at > 0 ? calc::readNumber(QStringView(binding).mid(at + 1)) : std::nullopt;
        if (!value) {
            ctx.err << "not a label binding (LABEL=NUMBER): " << binding << Qt::endl;
            return 2;
        }
        labels.append({binding.left(at), *value});
    }
    if (args.size() != 1 && args.size() != 2)
        return 2;
    if ((args.size() == 2) != !projectNo.isEmpty())
        return 2;

    store::ProcessState state(ctx.folder());
    budget::BudgetDocument doc(state, ctx.prompt);
    if (args.size() == 2) {
        const QString path = QFileInfo(args.first()).absoluteFilePath();
        if (Result<void> r = state.projconn.open(path, store::Database::OpenMode::ReadOnly); !r) {
            ctx.err << "cannot open " << path << ": " << r.error() << Qt::endl;
            return 1;
        }
        if (QFileInfo::exists(state.folder().libraryPath()))
            app::loadMain(state);
        doc.gcpath = path;
        doc.workpath = path;
        doc.curprojno = projectNo;
        doc.loadhj();
    }
    ctx.out << numberText(doc.jsgs(args.last(), labels)) << Qt::endl;
    return 0;
}

} // namespace

void addCalcCommands(QList<Command> &commands)
{
    commands << Command{u"eval"_s, u"TEXT"_s,
                        u"evaluate plain arithmetic as fee lines do (empty line when invalid)"_s,
                        evalCommand}
             << Command{u"expr"_s, u"TEXT"_s,
                        u"evaluate an expression with the calculators' parser; prints the value "
                        u"and the position where parsing stopped"_s,
                        exprCommand}
             << Command{u"formula"_s, u"[FILE --project N] TEXT [--label 一=100 …]"_s,
                        u"evaluate a fee formula, against a single project's totals when a "
                        u"project file is given"_s,
                        formulaCommand};
}

} // namespace telvanta::cli
