#pragma once

#include <QString>
#include <QVariant>

namespace telvanta::store {

class Database;

// The statements of the quota family that several units share: table three's quota rows (b3j)
// and their detail rows (hlb).

// Which quota rows a sum of labour days reads.
enum class QuotaChapters {
    All,       // every quota row
    PoleLines, // the rows of the pole-line chapters (章号 5YD…), as the broadcast edition counts
};

// The labour days of the quota rows (mainsort 0) of single project `project`: the sums of
// 结算技工, of 结算普工 and of both per row (null when no row counts; invalid when the file cannot
// be read).
struct QuotaDays
{
    QVariant skilled;
    QVariant unskilled;
    QVariant both;
};
QuotaDays quotaDays(Database &db, const QString &project, QuotaChapters chapters);

// Deletes the material and machine detail rows of quota row `quotaRow`; part of the caller's
// transaction.
void deleteDetailRows(Database &db, qint64 quotaRow);

} // namespace telvanta::store
