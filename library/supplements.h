#pragma once

#include "base/result.h"

#include <QList>
#include <QSet>
#include <QString>

namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// The supplements of a library: the quotas ("BC-" numbers), materials ("BCL-", in the user
// list clk_yh) and machines ("BJX-") a cost engineer adds for work the national library does not
// cover. They are the rows whose 标志 is not set; they are the ones shared between libraries.

// nextSupplementNumber: the number a new supplement gets. `last` is the number the library
// looks at (the last quota in stored order, the last material or machine by number): its last
// three digits when it is the prefix and three digits long, else 0; the new number is that plus
// one, three digits with leading zeros, stepped on to the first one `used` does not hold (an
// import can append BC-002 behind BC-003, whose next number would otherwise be BC-003 again).
// `used` holds the numbers in upper case. After 999 the numbers go on with four digits.
QString nextSupplementNumber(const QString &prefix, const QString &last, const QSet<QString> &used);

// The next "BC-nnn" of dek (the last row matching "BC-" in the table's stored order).
QString nextQuotaNumber(store::Database &library);
// The next "BCL-nnn" of the user material list clk_yh (its last "BCL-" number by number); a
// number the material list clk holds counts as used as well.
QString nextMaterialNumber(store::Database &library);
// The next "BJX-nnn" of jxk (its last "BJX-" number by number).
QString nextMachineNumber(store::Database &library);

// What an import took over.
struct ImportCount
{
    int quotas = 0;
    int materials = 0;
    int machines = 0;
};

// The supplements of another library file are imported from it opened read-only. A file that
// is no library file (not a database, or without the tables and key columns the import reads)
// gives an input error with the window's message and changes nothing. Every column of a row is
// copied except id, each one only when the library's schema knows it (the source's column names
// are never put into a statement unchecked). A number the library has already is skipped.

// The quotas whose 标志 is not set, each with its materials (dezck) and machines (dejxk) as one
// unit. Gives how many quotas came. Not a library file: "无法导入可能定额格式不对".
Result<int> importSupplementQuotas(store::Database &library, const QString &source);
// The user materials (clk_yh) whose 标志 is not set. Not a library file: "无法导入可能材料格式不对".
Result<int> importSupplementMaterials(store::Database &library, const QString &source);
// The machines and instruments (jxk) whose 标志 is not set. Not a library file:
// "无法导入可能机械格式不对".
Result<int> importSupplementMachines(store::Database &library, const QString &source);
// All three, materials and machines first (the quotas name them). Not a library file: the
// quotas' message.
Result<ImportCount> importSupplements(store::Database &library, const QString &source);

// One supplement as the command line lists it.
struct Supplement
{
    QString number;
    QString name;
    QString unit;
    QString sizeAndType; // materials: 规格程式
    int materials = 0;   // quotas: how many materials (dezck) and machines (dejxk) they hold
    int machines = 0;
};

struct SupplementList
{
    QList<Supplement> quotas;
    QList<Supplement> materials;
    QList<Supplement> machines;
};

// The supplements of a library, each kind in number order.
SupplementList listSupplements(store::Database &library);

} // namespace telvanta::library
