#include "library/quota_sources.h"

#include "store/database.h"
#include "store/library_queries.h"
#include "store/transaction.h"
#include "store/tsv.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <QStringList>

#include <algorithm>

namespace telvanta::library {

using namespace Qt::StringLiterals;

namespace {

constexpr int SampleFrom = 901;

bool isSampleNumber(const QString &code)
{
    static const QRegularExpression number(u"^[A-Z]{3}[1-9]-(\\d{3})$"_s);
    const QRegularExpressionMatch m = number.match(code);
    return m.hasMatch() && m.captured(1).toInt() >= SampleFrom;
}

QStringList addresses(const QString &source)
{
    static const QRegularExpression address(u"https?://[^\\s;,()（）]+"_s);
    QStringList list;
    for (QRegularExpressionMatchIterator it = address.globalMatch(source); it.hasNext();) {
        const QString a = it.next().captured(0);
        if (!list.contains(a))
            list << a;
    }
    return list;
}

} // namespace

Result<int> storeQuotaSources(store::Database &library, const QString &dekTable)
{
    Result<store::TsvTable> table = store::readTsv(dekTable);
    if (!table)
        return Error{table.error()};
    const qsizetype codeColumn = table->header.indexOf(u"编号"_s);
    const qsizetype sourceColumn = table->header.indexOf(u"#source"_s);
    if (codeColumn < 0 || sourceColumn < 0)
        return 0;
    store::Transaction tx(library);
    int stored = 0;
    for (const QStringList &row : table->rows) {
        if (row.size() <= std::max(codeColumn, sourceColumn))
            continue;
        if (!library.exec(u"INSERT INTO dely (定额编号, 来源) VALUES (?, ?)"_s,
                          {row.at(codeColumn), row.at(sourceColumn)}))
            return Error{u"cannot store the source of "_s + row.at(codeColumn)};
        ++stored;
    }
    if (!tx.commit())
        return Error{u"cannot store the quota sources"_s};
    return stored;
}

QString quotaProvenance(store::Database &library, const QString &code)
{
    if (!library.hasTable(u"dely"))
        return {}; // a library of before the sources were kept
    const QVariant stored = library.scalar(u"SELECT 来源 FROM dely WHERE 定额编号=?"_s, {code});
    if (!stored.isValid() || stored.isNull())
        return {};
    const QString source = stored.toString().trimmed();
    if (source.startsWith(u"seen"_s))
        return {};
    QString text = source.startsWith(u"standard"_s) ? u"未核对数据"_s : u"示例数据"_s;
    QStringList notes;
    if (isSampleNumber(code))
        notes << u"示例编号"_s;
    const QStringList pages = addresses(source);
    if (!pages.isEmpty())
        notes << u"参考 "_s + pages.join(u' ');
    if (!notes.isEmpty())
        text += u"（"_s + notes.join(u"；"_s) + u"）"_s;
    return text;
}

bool isSampleLibrary(store::Database &library)
{
    if (!library.hasTable(u"Variants"))
        return false;
    const Result<std::optional<QString>> name = store::libraryName(library);
    return name && name->has_value() && (*name)->contains(u"示例"_s);
}

} // namespace telvanta::library
