#pragma once

#include "base/result.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>

#include <memory>

namespace telvanta::store {
class Database;
}

namespace telvanta::budget {
class BudgetDocument;
}

namespace telvanta::library {

// A price file (.qvjg): the market prices of one period (jgk: cjid, scdj), the price entries
// with notes (jgsy: cjid, cjid1, scdj, note) and its header (xt: zy, yj, the basis text
// "编制依据").

// One material of the library's list beside its market price in the price file.
struct PriceRow
{
    QString code;            // 材料编号
    QString name;            // 材料名称
    QString model;           // 规格程式
    QString unit;            // 单位
    double libraryPrice = 0; // 定额单价
    double marketPrice = 0;  // 市场单价: the file's price, else the library's
    bool differs = false;    // the file holds a price other than the library's
};

// One price entry with a note (a row of jgsy).
struct PriceNote
{
    qint64 rowid = 0;
    QString code;   // cjid: the material of the price list it belongs to
    QString number; // cjid1: 材料编号
    double price = 0;
    QString note;
};

// A market price typed as text: a number not below zero, else refused with the reason.
Result<double> parseMarketPrice(const QString &text);

class PriceFile
{
public:
    ~PriceFile();
    PriceFile(const PriceFile &) = delete;
    PriceFile &operator=(const PriceFile &) = delete;

    // Opens `path` and checks that it is a price file (its tables jgk, jgsy and xt are there);
    // a missing file, a file that is no database or one without those tables is refused.
    static Result<std::unique_ptr<PriceFile>> open(const QString &path);
    // Makes a new empty price file at `target` (refused when it exists) with its header row.
    static Result<void> createEmpty(const QString &target, const QString &basis = {});
    // Makes `target` a copy of the price file `source`: `source` is checked first, a target that
    // is the source itself is refused, an existing target is replaced only when `replace`. The
    // copy is written beside the target and renamed over it.
    static Result<void> createCopy(const QString &source, const QString &target, bool replace);

    QString path() const;

    // The market prices of the file (jgk), by material number; a later row of a number wins.
    QHash<QString, double> marketPrices();
    // showprices: the library's materials (clk) with their library and market prices, every one
    // when `all`, else only those whose market price differs.
    Result<QList<PriceRow>> prices(store::Database &library, bool all);
    // Sets the market price of material `code` from the typed text (refused, the old price
    // kept, when it is not a number) and the price entries of that number in jgsy.
    Result<double> setMarketPrice(const QString &code, const QString &text);

    // Sets the market prices of many materials at once (prices already checked), as one unit:
    // a failure leaves the file as it was.
    Result<void> setMarketPrices(const QHash<QString, double> &prices);

    // 编制依据: xt.yj.
    QString basis();
    Result<void> setBasis(const QString &text);

    // The price entries (jgsy) of material `code`.
    QList<PriceNote> notes(const QString &code);
    Result<qint64> addNote(const QString &code);
    Result<void> removeNote(qint64 rowid);
    // Sets a price entry's number, price (a number, else refused) and note.
    Result<void> setNote(qint64 rowid, const QString &number, const QString &price,
                         const QString &note);

    // 另存为价格文件: writes a copy of this file to `target` that keeps only the prices that
    // differ from the library's (a temporary file renamed over the target); the open file itself
    // is refused as the target. Gives the number of prices kept.
    Result<int> saveDifferingCopy(store::Database &library, const QString &target);

private:
    PriceFile();
    std::unique_ptr<store::Database> m_db;
};

// applyjg: writes the market prices of `prices` into the materials of the single project shown:
// 单价 and 合计 (单价*数量) of b4, B4J, B4J_JL, B4J_XY, B4J_BX and 单价 of its detail rows in
// hlb, for every material whose price differs; then table four's per-source tables are
// recomputed and tables two, five and one through the pending recalculation. Gives the number
// of materials changed. One transaction: a failure leaves the file as it was. The budget window
// makes it one undo step by running it inside a budget::RowsCommand.
Result<int> applyPrices(budget::BudgetDocument &doc, const QHash<QString, double> &prices);

// The message after applying: "更新价格完成！本次共更新[n]项价格!".
QString appliedMessage(int count);

// listjgwj: the names (without ".qvjg") of the price files in `folder`, sorted, leaving out those
// whose name contains `leaveOut` when it is not empty.
QStringList listjgwj(const QString &folder, const QString &leaveOut = {});

} // namespace telvanta::library
