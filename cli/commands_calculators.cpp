// Commands of the calculators: shape (the graphic formula calculator) and design-fee (the survey
// and design fee calculator).

#include "app/startup.h"
#include "budget/budget_document.h"
#include "calc/formula_evaluator.h"
#include "calculators/design_fee.h"
#include "calculators/design_fee_project.h"
#include "calculators/formula_table.h"
#include "calculators/graphic_formula.h"
#include "cli/cli.h"
#include "cli/project_session.h"
#include "document/project_tree.h"
#include "store/database.h"
#include "store/process_state.h"

#include <QFileInfo>

#include <memory>
#include <optional>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// shape NAME a=2 b=3 [--count N]: the computation text and the result of a graphic formula of
// the library, read-only.
int shapeCommand(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    // --count is taken out first, so what remains is the formula name followed by the bindings;
    // when absent it stays an empty text and is passed on as such.
    const QString count = takeOption(args, u"--count"_s);
    if (args.isEmpty())
        return 2;
    // A count is only checked to read as a number; its original text, not a parsed value, goes to
    // compute.
    if (!count.isEmpty() && !calc::readNumber(count)) {
        ctx.err << "not a count: " << count << Qt::endl;
        return 2;
    }
    // Bad arguments end with 2 and a library that cannot be opened or read ends with 1, so a
    // caller can tell the two apart.
    store::Database library(store::FileKind::Library);
    if (Result<void> r = library.open(ctx.folder().libraryPath(),
                                      store::Database::OpenMode::ReadOnly);
        !r) {
        ctx.err << "library: " << r.error() << Qt::endl;
        return 1;
    }
    const QString name = args.takeFirst();
    // A failed Result is a read error (exit 1), while an empty optional means the library has no
    // formula of that name (exit 2).
    const Result<std::optional<calculators::GraphicFormula>> read = calculators::readFormula(library,
                                                                                             name);
    if (!read) {
        ctx.err << "library: " << read.error() << Qt::endl;
        return 1;
    }
    if (!read->has_value()) {
        ctx.err << "no graphic formula named " << name << Qt::endl;
        return 2;
    }
    const calculators::GraphicFormula &formula = **read;
    // The variable names are gathered before any binding is read, so the error for an unknown
    // variable can list all of them.
    QList<calculators::Variable> variables = calculators::namedVariables(formula.variables);
    QStringList names;
    for (const calculators::Variable &v : variables)
        names << v.name;
    for (const QString &binding : args) {
        // indexOf gives -1 when there is no '=', and 0 for a leading '='; both leave the variable
        // empty and are rejected below. For "A = 2", variable is "A" and value is "2", which then
        // matches a variable "a" because the comparison ignores case.
        const qsizetype eq = binding.indexOf(u'=');
        const QString variable = eq > 0 ? binding.left(eq).trimmed() : QString();
        const QString value = binding.mid(eq + 1).trimmed();
        auto found = std::find_if(variables.begin(), variables.end(),
                                  [&](const calculators::Variable &v) {
                                      return v.name.compare(variable, Qt::CaseInsensitive) == 0;
                                  });
        if (eq <= 0 || found == variables.end()) {
            ctx.err << "not a variable of " << name << ": " << binding
                    << " (variables: " << names.join(u", "_s) << ')' << Qt::endl;
            return 2;
        }
        // An empty value is allowed: "b=" stores an empty text for b.
        if (!value.isEmpty() && !calc::readNumber(value)) {
            ctx.err << "not a number: " << binding << Qt::endl;
            return 2;
        }
        // A later binding of the same variable overwrites an earlier one.
        found->value = value;
    }
    calculators::GraphicCalculator calculator;
    const calculators::GraphicComputation c = calculator.compute(formula.name, formula.formula,
                                                                 variables, count);
    // Four tab-separated lines: the formula, the computation text, the result and the computation
    // record.
    ctx.out << "计算公式\t" << formula.formula << '\n'
            << "计算过程\t" << c.text << '\n'
            << "结果\t" << calculators::resultText(c.result) << '\n'
            << "公式\t" << c.record.toText() << Qt::endl;
    return 0;
}

// Raw text of the design-fee options; an empty field means the option was not given, and
// applyOptions then leaves that part of the calculator as it was restored.
struct DesignFeeOptions
{
    QString type;
    QString complexity;
    QString quantity;
    QString stage;
    QStringList coefficients;
    QString multiplier;
};

// Applies the options to the calculator as the window's fields would take them; 2 (with a
// message) for a name the fee data does not offer.
int applyOptions(Context &ctx, calculators::DesignFeeCalculator &calc, const DesignFeeOptions &o)
{
    // designFeeCommand admits only "1" or "2", so toInt() - 1 indexes 0 or 1 of serviceTypes. The
    // type is applied before complexity and stage are checked, so their error messages name the
    // type just set.
    if (!o.type.isEmpty())
        calc.setServiceType(calculators::DesignFeeCalculator::serviceTypes().at(o.type.toInt() - 1));
    if (!o.complexity.isEmpty()) {
        if (!calc.complexityNames().contains(o.complexity)) {
            ctx.err << "no complexity " << o.complexity << " for service type " << calc.type()
                    << " (one of: " << calc.complexityNames().join(u", "_s) << ')' << Qt::endl;
            return 2;
        }
        calc.setComplexity(o.complexity);
    }
    if (!o.quantity.isEmpty())
        calc.setQuantity(o.quantity);
    if (!o.stage.isEmpty()) {
        if (!calc.stageNames().contains(o.stage)) {
            ctx.err << "no survey stage " << o.stage << " for service type " << calc.type()
                    << " (one of: " << calc.stageNames().join(u", "_s) << ')' << Qt::endl;
            return 2;
        }
        // The survey fee is recomputed only when a stage is given.
        calc.setStage(o.stage);
        calc.computeSurveyFee();
    }
    // Every named coefficient is checked first, so an unknown one returns 2 before any adjustment
    // changes. Then each adjustment is rewritten: it is selected only when its trimmed work is
    // among the names. With --coefficient X, only the adjustment whose work is X stays selected.
    if (!o.coefficients.isEmpty()) {
        QStringList works;
        for (const calculators::DesignFeeCalculator::Adjustment &a : calc.adjustments)
            works << a.work.trimmed();
        for (const QString &c : o.coefficients) {
            if (!works.contains(c.trimmed())) {
                ctx.err << "no additional coefficient " << c << " for service type " << calc.type()
                        << " (one of: " << works.join(u", "_s) << ')' << Qt::endl;
                return 2;
            }
        }
        for (qsizetype i = 0; i < calc.adjustments.size(); ++i) {
            calculators::DesignFeeCalculator::Adjustment a = calc.adjustments.at(i);
            a.selected = o.coefficients.contains(a.work.trimmed());
            calc.setAdjustment(int(i), a);
        }
    }
    // The multiplier is applied last, after any survey fee recomputation above.
    if (!o.multiplier.isEmpty())
        calc.setMultiplier(o.multiplier);
    return 0;
}

void printDesignFee(Context &ctx, const calculators::DesignFeeCalculator &c)
{
    // Only selected adjustments are listed, each as its work, "×" and its coefficient, marked 单独计算
    // when separate, and joined with "；".
    QStringList checked;
    for (const calculators::DesignFeeCalculator::Adjustment &a : c.adjustments) {
        if (a.selected)
            checked << a.work + u" ×"_s + a.coefficient + (a.separate ? u" 单独计算"_s : QString());
    }
    ctx.out << "专业类型\t" << c.serviceType << '\n'
            << "工程类型\t" << c.complexity << '\n'
            << "勘察工程量\t" << c.quantity << ' ' << c.unit << '\n'
            << "收费基价计算式\t" << c.baseFormula << '\n'
            << "收费基价(元)\t" << c.basePrice << '\n'
            << "附加调整系数\t" << checked.join(u"；"_s) << '\n'
            << "调整后计算式\t" << c.adjustedFormula << '\n'
            << "调整后收费基价(元)\t" << c.adjustedPrice << '\n'
            << "勘察阶段\t" << c.stage << ' ' << calculators::numberText(c.ratio) << "%\n"
            << "勘察费计算式\t" << c.surveyFormula << " × " << c.multiplier << '\n'
            << "勘察费合计(元)\t" << c.surveyFee << '\n'
            << "工程设计额计算式\t" << c.amountFormula << '\n'
            << "工程设计额(元)\t" << c.amount << '\n'
            << "工程设计收费基数计算式\t" << c.designBaseFormula << '\n'
            << "收费基数(元)\t" << c.designBase << '\n'
            << "序号\t项目名称\t计算基数\t金额(元)\n";
    // One tab-separated line per design row follows the header line printed above.
    for (const calculators::DesignFeeCalculator::DesignRow &row : c.designRows)
        ctx.out << row.number << '\t' << row.name << '\t' << row.basis << '\t' << row.amount
                << '\n';
    ctx.out << "设计费(元)\t" << c.designFee << Qt::endl;
}

// design-fee FILE --project N [...] [--write]: the survey page and the design table of a single
// project, from the state the file keeps and the options; with --write stored as the window
// stores it on "是否生成勘察设计费!" = 是, else the file is only read.
int designFeeCommand(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    DesignFeeOptions options;
    options.type = takeOption(args, u"--type"_s);
    options.complexity = takeOption(args, u"--complexity"_s);
    options.quantity = takeOption(args, u"--quantity"_s);
    options.stage = takeOption(args, u"--stage"_s);
    options.coefficients = takeOptions(args, u"--coefficient"_s);
    options.multiplier = takeOption(args, u"--multiplier"_s);
    const bool write = takeFlag(args, u"--write"_s);
    // After all options are taken, exactly one argument, the project file, must remain.
    if (args.size() != 1 || !isProjectNumber(ctx, project))
        return 2;
    // Only 1 or 2 is accepted, which the serviceTypes index in applyOptions relies on.
    if (!options.type.isEmpty() && options.type != u"1"_s && options.type != u"2"_s) {
        ctx.err << "not a service type (1 or 2): " << options.type << Qt::endl;
        return 2;
    }
    // Quantity and multiplier are checked as numbers before any file is touched.
    for (const auto &[label, text] :
         {std::pair{u"quantity"_s, options.quantity}, {u"multiplier"_s, options.multiplier}}) {
        if (!text.isEmpty() && !calc::readNumber(text)) {
            ctx.err << "not a " << label << ": " << text << Qt::endl;
            return 2;
        }
    }

    // The fee tables come from dl.sjk in the working folder; failing to load them ends with 1.
    Result<calculators::FeeData> data = calculators::FeeData::load(ctx.folder().path(u"dl.sjk"_s));
    if (!data) {
        ctx.err << data.error() << Qt::endl;
        return 1;
    }

    // Reading does not change the file: without --write it is opened read-only.
    std::unique_ptr<ProjectSession> session;
    // state and readDoc own the read-only branch's objects, and session owns the --write branch's.
    // doc points into whichever branch ran and stays valid until the function returns, because
    // these owners live that long.
    std::unique_ptr<store::ProcessState> state;
    std::unique_ptr<budget::BudgetDocument> readDoc;
    budget::BudgetDocument *doc = nullptr;
    const QString path = QFileInfo(args.first()).absoluteFilePath();
    // With --write the project is opened through a session, which lets it be saved later; an
    // unknown project number ends with 2.
    if (write) {
        session = std::make_unique<ProjectSession>(ctx);
        if (!session->open(path))
            return 1;
        if (!session->selectProject(project))
            return 2;
        doc = &session->doc;
    } else {
        state = std::make_unique<store::ProcessState>(ctx.folder());
        if (Result<void> r = state->projconn.open(path, store::Database::OpenMode::ReadOnly); !r) {
            ctx.err << "无法正常打开工程文件!" << Qt::endl;
            return 1;
        }
        // The read-only branch checks the project number itself: an empty name means there is no
        // single project with that number.
        if (document::singleProjectName(state->projconn, project).isEmpty()) {
            ctx.err << "no single project numbered " << project << Qt::endl;
            return 2;
        }
        // The library is loaded only when its file exists; otherwise the document works without
        // it.
        if (QFileInfo::exists(state->folder().libraryPath()))
            app::loadMain(*state);
        readDoc = std::make_unique<budget::BudgetDocument>(*state, ctx.prompt);
        doc = readDoc.get();
        doc->gcpath = path;
        doc->workpath = path;
        doc->curprojno = project;
    }
    // The project's totals are loaded in both branches before the calculator evaluates any formula
    // against them.
    doc->loadhj();

    // The calculator evaluates its formulas through doc->jsgs. The lambda captures the pointer
    // doc, which outlives the calculator within this function.
    calculators::DesignFeeCalculator calculator(std::move(data.value()),
                                                [doc](const QString &formula) {
                                                    return doc->jsgs(formula);
                                                });
    // The stored survey and design fee state is restored before the options are applied, so given
    // options override the stored values. Only a read failure stops the command.
    if (Result<bool> restored = calculators::restoreState(doc->projconn(), calculator); !restored) {
        ctx.err << "cannot read the stored survey and design fee: " << restored.error() << Qt::endl;
        return 1;
    }
    if (const int rc = applyOptions(ctx, calculator, options))
        return rc;
    // The page is printed before anything is written, so it still appears when the write below
    // fails.
    printDesignFee(ctx, calculator);
    if (!write)
        return 0;

    const Result<qint64> line = calculators::feeLine(doc->projconn(), project);
    if (!line) {
        ctx.err << "cannot read table five: " << line.error() << Qt::endl;
        return 1;
    }
    // A fee line number of 0 means table five of this project has no such line; nothing is written
    // and the command ends with 1.
    if (*line == 0) {
        ctx.err << "单项工程 " << project << " 的表五中没有“" << calculators::feeLineName()
                << "”一行, nothing stored" << Qt::endl;
        return 1;
    }
    const Result<bool> written = calculators::writeDesignFee(*doc, calculator);
    if (!written) {
        ctx.err << "勘察设计费 not written: " << written.error() << Qt::endl;
        return 1;
    }
    // session is non-null here, since this point is reached only with --write.
    if (!session->saveAndClose())
        return 1;
    // The stored line's name, its note and the survey fee plus the design fee, tab-separated.
    ctx.out << calculators::feeLineName() << '\t' << calculators::feeLineNote(calculator) << '\t'
            << calculators::numberText(calculator.surveyFeeValue() + calculator.designFeeValue())
            << Qt::endl;
    return 0;
}

} // namespace

void addCalculatorCommands(QList<Command> &commands)
{
    // Registers shape and design-fee with their usage text and the handlers above.
    commands
        << Command{u"shape"_s, u"NAME [VARIABLE=VALUE]... [--count N]"_s,
                   u"compute a graphic formula of the library: the computation text and the result"_s,
                   shapeCommand}
        << Command{u"design-fee"_s,
                   u"FILE --project N [--type 1|2] [--complexity NAME] [--quantity Q] [--stage NAME] "
                   u"[--coefficient 工作内容]... [--multiplier M] [--write]"_s,
                   u"the survey and design fee of a single project; --write stores it into table "
                   u"five (勘察设计费) as the calculator does"_s,
                   designFeeCommand};
}

} // namespace telvanta::cli
