// Commands of the formula engine and the expression parser.

#include "app/startup.h"
#include "base/scripted_prompt.h"
#include "budget/budget_document.h"
#include "budget/fee_bands.h"
#include "budget/fee_formula.h"
#include "calc/expression_parser.h"
#include "calc/formula_evaluator.h"
#include "cli/cli.h"
#include "store/database.h"
#include "store/process_state.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <string>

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

// "NAME=NUMBER" bindings of a repeatable option; false (with a message) when one is not such a
// binding.
bool readBindings(Context &ctx, const QStringList &bindings, QList<std::pair<QString, double>> &out)
{
    for (const QString &binding : bindings) {
        const qsizetype at = binding.indexOf(u'=');
        const auto value = at > 0 ? calc::readNumber(QStringView(binding).mid(at + 1))
                                  : std::nullopt;
        if (!value) {
            ctx.err << "not a binding (NAME=NUMBER): " << binding << Qt::endl;
            return false;
        }
        out.append({binding.left(at), *value});
    }
    return true;
}

// One request of formula --batch: a fee formula with its labels (an array of [label, number]
// pairs, in order; else those of --label) and word values ({word: number}; else those of --word,
// else the project's), or a band-99 formula with "n" (a number). The answer: {"value",
// "arithmetic", "evaluated"}, or {"error"} for a line that is not a request.
QJsonObject answerFormula(budget::BudgetDocument &doc,
                          const QList<budget::BudgetDocument::FormulaLabel> &givenLabels,
                          const QHash<QString, double> &givenWords, const QByteArray &line)
{
    QJsonParseError parseError;
    const QJsonDocument request = QJsonDocument::fromJson(line, &parseError);
    const QJsonObject o = request.object();
    if (parseError.error != QJsonParseError::NoError || !o.value(u"formula"_s).isString())
        return {{u"error"_s, u"not a request: {\"formula\": TEXT, ...}"_s}};
    const QString formula = o.value(u"formula"_s).toString();
    if (o.contains(u"n"_s)) {
        const QString result = budget::formulaInN(formula, o.value(u"n"_s).toDouble());
        return {{u"value"_s, result.isEmpty() ? 0.0 : result.toDouble()},
                {u"arithmetic"_s, result},
                {u"evaluated"_s, !result.isEmpty()}};
    }
    QList<budget::BudgetDocument::FormulaLabel> labels;
    for (const QJsonValue &pair : o.value(u"labels"_s).toArray())
        labels.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toDouble()});
    if (!o.contains(u"labels"_s))
        labels = givenLabels;
    const QJsonObject words = o.value(u"words"_s).toObject();
    const budget::FeeFormulaValue v = budget::evaluateFeeFormula(
        formula, labels, [&](const QString &word) {
            if (const auto given = words.constFind(word); given != words.constEnd())
                return given->toDouble();
            return givenWords.contains(word) ? givenWords.value(word) : doc.jsbl(word);
        });
    return {{u"value"_s, v.value}, {u"arithmetic"_s, v.arithmetic}, {u"evaluated"_s, v.evaluated}};
}

// formula [FILE --project N] TEXT [--label 一=100 …] [--word 技工总工日=800 …]: the value of a fee
// formula, against the totals of a single project of a project file when one is given, a word
// given with --word taking that value instead. The file is opened read-only: nothing is written,
// no working copy is made. With --batch instead of TEXT: one request a line from standard input,
// each answered at once (answerFormula).
int formulaCommand(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString projectNo = takeOption(args, u"--project"_s);
    const bool batch = takeFlag(args, u"--batch"_s);
    QList<std::pair<QString, double>> labelValues, wordValues;
    if (!readBindings(ctx, takeOptions(args, u"--label"_s), labelValues)
        || !readBindings(ctx, takeOptions(args, u"--word"_s), wordValues))
        return 2;
    QList<budget::BudgetDocument::FormulaLabel> labels;
    for (const auto &[label, value] : std::as_const(labelValues))
        labels.append({label, value});
    QHash<QString, double> words;
    for (const auto &[word, value] : std::as_const(wordValues))
        words.insert(word, value);
    const qsizetype files = args.size() - (batch ? 0 : 1);
    if (files != 0 && files != 1)
        return 2;
    if ((files == 1) != !projectNo.isEmpty())
        return 2;

    store::ProcessState state(ctx.folder());
    budget::BudgetDocument doc(state, ctx.prompt);
    if (files == 1) {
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
    if (batch) {
        // Line by line as the requests come, so that a caller can wait for each answer.
        std::string line;
        while (std::getline(std::cin, line)) {
            const QByteArray request = QByteArray::fromStdString(line).trimmed();
            if (request.isEmpty())
                continue;
            const QJsonObject answer = answerFormula(doc, labels, words, request);
            ctx.out << QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact))
                    << Qt::endl;
        }
        return 0;
    }
    const budget::FeeFormulaValue v = budget::evaluateFeeFormula(args.last(), labels,
                                                                 [&](const QString &word) {
                                                                     return words.contains(word)
                                                                                ? words.value(word)
                                                                                : doc.jsbl(word);
                                                                 });
    ctx.out << numberText(v.value) << Qt::endl;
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
             << Command{u"formula"_s,
                        u"[FILE --project N] (TEXT | --batch) [--label 一=100 …] "
                        u"[--word 技工总工日=800 …]"_s,
                        u"evaluate a fee formula, against a single project's totals when a "
                        u"project file is given; --batch: JSON requests from standard input, one "
                        u"a line ({\"formula\", \"labels\", \"words\"} or {\"formula\", "
                        u"\"n\"}), each answered with {\"value\", \"arithmetic\", "
                        u"\"evaluated\"}"_s,
                        formulaCommand};
}

} // namespace telvanta::cli
