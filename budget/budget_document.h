#pragma once

#include "base/result.h"
#include "budget/totals.h"
#include "budget/view_keys.h"

#include <QList>
#include <QString>

namespace telvanta {
class Prompt;
namespace store {
class Database;
class ProcessState;
} // namespace store
} // namespace telvanta

namespace telvanta::budget {

class QuantityDialog;

// The material lists of the library a material is taken from.
enum class MaterialList {
    Library, // clk, the library's materials
    User,    // clk_yh, the materials the user added (classes "05…")
};

// Where the grid stands when a row is added: the insertion point's grid row (from 1) and id, and
// the ids of the grid's rows in display order (empty: the engine reads the view's order itself);
// for a material, the list it is taken from.
struct GridPoint
{
    int row = 0;
    qint64 id = 0;
    QList<qint64> displayIds;
    MaterialList materialList = MaterialList::Library;
};

// What addh did: the row it added or changed and the grid column to go to.
struct AddResult
{
    qint64 id = 0; // 0 when nothing was added
    int column = 0;
};

// The open project file as the budget window works on it: paths, the single project shown, the
// totals vector and the pending-work flags. The table computations are its operations, one
// source file per table.
class BudgetDocument
{
public:
    BudgetDocument(store::ProcessState &state, Prompt &prompt);
    ~BudgetDocument();
    BudgetDocument(const BudgetDocument &) = delete;
    BudgetDocument &operator=(const BudgetDocument &) = delete;

    store::ProcessState &state() { return m_state; }
    Prompt &prompt() { return m_prompt; }
    // The project connection (projconn): the working copy, or the file itself in shared mode.
    store::Database &projconn();
    // The library connection (libconn) of the process.
    store::Database &libconn();
    // The value of a project variable of the single project shown (xtbl: group letter and
    // number, such as C 5 or T 4); "" without a row, and *found tells which.
    QString variable(const QString &group, int number, bool *found = nullptr);

    QString gcpath;          // full path of the open project file as the user chose it
    QString workpath;        // path the project connection is open on
    bool sharedopen = false; // opened in shared mode: no working copy
    bool newgc = false;      // the file being opened was just created from a template
    bool hasversion = false; // the open file has its version row
    QString curprojno;       // 项目编号 of the single project shown
    QString gcname;          // 项目名称 of the single project shown
    QString curprojname;     // 项目名称 of the construction project
    bool jxstale = false;    // machine and instrument lines to rebuild
    bool clstale = false;    // materials to gather into table four
    bool b2stale = false;    // table two to recompute
    bool b5stale = false;    // tables five and one to recompute
    double exrate = 0;       // exchange rate of the single project
    bool cableequip = false; // cable counted as equipment
    bool cablesupplied = false;
    QString curtable = QStringLiteral("b3j"); // table currently shown
    View curview = View::TableOne;            // the selected view (its button key: viewKey)

    // The quantity dialog quota entry asks through; none answers as Cancel would.
    QuantityDialog *quantityDialog = nullptr;

    // Totals vector hjz: the slots the table computations keep and the fee formulas read.
    Totals hjz;
    double jgfbl = 0;  // skilled share of the labour fee (slot 9 / slot 21)
    double jggrbl = 0; // skilled share of the labour days

    // --- fee formula engine (fee_formula.cpp) ---

    // A row label of a fee formula (一, 二, 三, 四) and the value put in its place.
    struct FormulaLabel
    {
        QString label;
        double value = 0;
    };
    // jsgs: the value of a fee formula in words and figures, such as "(材料费+机械费)×3.41%":
    // commentary cut off, up to four labels replaced by their values (the first occurrence of
    // each), every other word by the value jsbl gives it, the arithmetic evaluated by jsbds.
    // A formula that comes out as a single number gives it unrounded; a failure gives 0.
    double jsgs(const QString &formula, const QList<FormulaLabel> &labels = {});
    // jsbl: the value of one word of a fee formula: a total of hjz, a project variable, the
    // cable totals of table four, a number written as a word; 0 for any other word.
    double jsbl(const QString &word);
    // jsdq: the dispatch figures: slot 16 (people dispatched, by labour days and project type)
    // and slot 17 (dispatch fee per person, by distance) from the library's fee-rate table.
    void jsdq();
    // loadhj: loads the totals vector of the single project shown from the project file and
    // resets the two shares.
    void loadhj();

    // --- end of fee formula engine ---

    // --- quota entry (quota_entry.cpp) ---

    // addh: adds a row to table `table` (or changes the current one): deh is a quota, material
    // or machine code (may be empty), lb the mode of the table; one function per table does it.
    // The row is one unit of work: when any statement fails nothing of it is stored and the
    // result is the store's error. Nothing is added either for a quota or material code the
    // library does not know, or without the row the mode works from (an input error saying
    // which), and for a table that takes no rows or a material the project already has (told to
    // the person, the result cancelled).
    Result<AddResult> addh(const QString &table, const QString &deh, int lb, const GridPoint &at);
    // addrcj: derives the detail rows (materials, machines, instruments) of a table-three row
    // from its quota. Mode 1 first deletes the row's detail rows; mode 0 adds nothing when the
    // row has some. False (nothing stored) when a statement failed.
    Result<void> addrcj(int mode, const QString &project, qint64 id, const QString &code,
                        double xs1, double xs2);
    // newbh: renumbers the sort keys of a table before a row is inserted after grid row `row`
    // (lb 1 for the table-four material table, 0 otherwise). False when it failed.
    Result<void> newbh(const QString &table, int lb, int row, const QList<qint64> &displayIds = {});
    // allrcj: derives the detail rows of every linked table-three row of the file (all single
    // projects, by 项目编号 then id) with factors 1; mode as addrcj's, 0 unless said. One
    // transaction for the whole file; false (nothing stored) when a statement failed.
    Result<void> allrcj(int mode = 0);
    // The ids of a table's rows of the current single project in the order of its view.
    QList<qint64> displayOrder(const QString &table);
    // Where a row added at the end of a table goes, as the grid's insertion point would be with
    // the table's last row current: in b3j the last quota row (subsort 1; the total rows stay
    // below it), else the view's last row. Row 0 and id 0 when the table has no row.
    GridPoint endOfTable(const QString &table);

    // --- table three (table_three.cpp) ---

    // jsb3: the labour-day subtotal, adjustment, discount and total rows of b3j; slots 0, 1, 19, 20.
    // Like every computation below, false (and nothing stored) when a statement failed.
    Result<void> jsb3();
    // rejxb: rebuilds the generated machine and instrument rows from the detail rows, then jsb32.
    Result<void> rejxb();
    // rejxb without its jsb32, for 造价计算, which computes the money rows once, after the
    // settled shifts of every line.
    Result<void> rebuildMachineLines();
    // jsb32: the money rows of b3y and b3b; slots 2 and 18.
    Result<void> jsb32();
    // Chapter sorting (miEsort): asks, then orders the quota rows by number with volume and
    // chapter headings. False when the person said No or it failed.
    Result<void> sortChapters();

private:
    store::ProcessState &m_state;
    Prompt &m_prompt;
};

} // namespace telvanta::budget
