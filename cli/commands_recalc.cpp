// Commands of the whole recalculation: recalc (造价计算) and totals (the totals vector).

#include "document/engine_hooks.h"
#include "base/prompt.h"
#include "base/rounding.h"
#include "budget/recalculation.h"
#include "budget/table_one.h"
#include "budget/totals.h"
#include "cli/cli.h"
#include "cli/project_session.h"
#include "document/project_tree.h"
#include "store/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace telvanta::cli {

using namespace Qt::StringLiterals;

namespace {

// The progress of 造价计算 as a quiet counter on standard error: one line rewritten per step.
class CounterProgress : public Progress
{
public:
    // The stream is held by reference, so it must outlive the counter; recalc passes ctx.err and
    // uses the counter only inside one loop pass.
    CounterProgress(QTextStream &err, const QString &project)
        : m_err(err)
        , m_project(project)
    {
    }
    // The minimum is ignored; only the maximum is used to decide what to print.
    void setRange(int, int maximum) override { m_maximum = maximum; }
    void setText(const QString &text) override { m_text = text; }
    void setValue(int value) override
    {
        // The step is shown counting from 1: value 0 of maximum 5 prints "1/5". Reaching the
        // maximum blanks the line with 40 spaces, and a value above the maximum prints nothing.
        if (value < m_maximum)
            m_err << "\r造价计算 " << m_project << ' ' << value + 1 << '/' << m_maximum << ' '
                  << m_text.leftJustified(12) << Qt::flush;
        else if (value == m_maximum)
            m_err << '\r' << QString(40, u' ') << '\r' << Qt::flush;
    }

private:
    QTextStream &m_err;
    QString m_project;
    QString m_text;
    int m_maximum = 0;
};

// Prints "-" when there is no 表一 total and two decimals otherwise.
QString amountText(const std::optional<double> &amount)
{
    return amount ? format(*amount, 2) : u"-"_s;
}

// Runs 造价计算 for one single project or every one and saves the file through the program's
// lifecycle; prints each single project's 表一 总计. A failure leaves the user's file as it was.
int recalc(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    const bool all = takeFlag(args, u"--all"_s);
    // Exactly one of --project and --all is allowed: with both, project.isEmpty() and !all are
    // both false and so equal, and the command returns 2; with neither, both are true. A single
    // project must also pass isProjectNumber.
    if (args.size() != 1 || project.isEmpty() == !all || (!all && !isProjectNumber(ctx, project)))
        return 2;
    ProjectSession session(ctx);
    document::connectEngine(session.file);
    if (!session.open(args.first()))
        return 1;
    // --all takes every single project number listed in the opened file.
    const QStringList projects = all ? document::singleProjectNumbers(session.doc.projconn())
                                     : QStringList{project};
    // Totals are collected during the loop and printed only after the save succeeds.
    QList<std::pair<QString, std::optional<double>>> totals;
    for (const QString &number : projects) {
        // A project that cannot be selected returns 2 part-way through the loop, without saving.
        if (!session.selectProject(number))
            return 2;
        // A new counter is made for each project, so each project's line shows its own number.
        CounterProgress progress(ctx.err, number);
        if (Result<void> done = budget::recalculate(session.doc, progress); !done) {
            // The leading newline ends the counter line that was rewritten in place on standard
            // error.
            ctx.err << "\n造价计算失败 (" << number << ", the file is unchanged): " << done.error()
                    << Qt::endl;
            return 1;
        }
        // The total is read right after that project's recalculation, before the next project is
        // selected.
        totals.append({number, budget::tableOneTotal(session.doc.projconn(), number)});
    }
    if (!session.saveAndClose())
        return 1;
    for (const auto &[number, total] : totals)
        ctx.out << number << '\t' << amountText(total) << '\n';
    ctx.out.flush();
    return 0;
}

// Prints the totals vector of a single project as loading it gives it, and its 表一 总计;
// the file is opened read-only.
int totals(Context &ctx, const QStringList &arguments)
{
    QStringList args = arguments;
    const QString project = takeOption(args, u"--project"_s);
    // The format defaults to text; any value other than text or json returns 2.
    QString format = takeOption(args, u"--format"_s);
    if (format.isEmpty())
        format = u"text"_s;
    if (args.size() != 1 || !isProjectNumber(ctx, project)
        || (format != u"text"_s && format != u"json"_s))
        return 2;
    store::Database db(store::FileKind::Project);
    if (Result<void> r = db.open(args.first(), store::Database::OpenMode::ReadOnly);
        !r || !db.hasTable(u"gcxx")) {
        ctx.err << "无法正常打开工程文件!" << Qt::endl;
        return 1;
    }
    // The number must be one of the file's single projects; otherwise 2 is returned.
    if (!document::singleProjectNumbers(db).contains(project)) {
        ctx.err << "no single project numbered " << project << Qt::endl;
        return 2;
    }
    budget::Totals hjz;
    hjz.loadhj(db, project);
    const std::optional<double> total = budget::tableOneTotal(db, project);
    if (format == u"json"_s) {
        QJsonArray slots;
        // Each slot from 0 to size − 1 is written with its index, name and raw double value.
        for (int i = 0; i < budget::Totals::size; ++i) {
            const auto slot = budget::Slot(i);
            slots.append(QJsonObject{{u"slot"_s, i},
                                     {u"name"_s, budget::Totals::name(slot)},
                                     {u"value"_s, hjz.get(slot)}});
        }
        ctx.out << QString::fromUtf8(
            QJsonDocument(QJsonObject{{u"project"_s, project},
                                      {u"slots"_s, slots},
                                      {u"表一总计"_s, total ? QJsonValue(*total) : QJsonValue()}})
                .toJson(QJsonDocument::Indented));
    } else {
        for (int i = 0; i < budget::Totals::size; ++i) {
            const auto slot = budget::Slot(i);
            ctx.out << i << '\t' << budget::Totals::name(slot) << '\t'
                    << plainDecimal(hjz.get(slot)) << '\n';
        }
        ctx.out << "表一总计\t" << amountText(total) << '\n';
    }
    ctx.out.flush();
    return 0;
}

} // namespace

void addRecalcCommands(QList<Command> &commands)
{
    commands << Command{u"recalc"_s, u"FILE (--project N | --all)"_s,
                        u"造价计算 of single projects; prints each one's 表一 总计"_s, recalc}
             << Command{u"totals"_s, u"FILE --project N [--format text|json]"_s,
                        u"print the totals vector of a single project and its 表一 总计"_s, totals};
}

} // namespace telvanta::cli
