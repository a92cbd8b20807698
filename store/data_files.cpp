#include "store/data_files.h"

#include "store/database.h"
#include "store/tsv.h"

#include <tuple>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace telvanta::store {

using namespace Qt::StringLiterals;

QString tableOfTableFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"qvb1"_s)
        return u"B1"_s;
    if (suffix == u"qvb2"_s)
        return u"B2"_s;
    if (suffix == u"qvb5"_s)
        return u"B5J"_s;
    return QString();
}

Result<void> addIndexes(Database &db)
{
    for (const Index &index : indexes(db.kind())) {
        if (db.hasTable(index.table) && !db.exec(index.statement))
            return Error{u"cannot index table "_s + index.table};
    }
    return {};
}

Result<void> createEmptyFile(FileKind kind, const QString &path)
{
    QFile::remove(path);
    if (kind == FileKind::TableFile) {
        const QString tableName = tableOfTableFile(path);
        const Table *table = findTable(kind, tableName);
        if (!table)
            return Error{u"not a table file: "_s + path};
        Database db(FileKind::TemplateSettings);
        if (Result<void> r = db.create(path); !r)
            return r;
        if (!db.exec(createStatement(*table)))
            return Error{u"cannot create table "_s + tableName};
        return {};
    }
    Database db(kind);
    if (Result<void> r = db.create(path); !r)
        return r;
    return addIndexes(db);
}

Result<int> buildFromText(FileKind kind, const QString &sourceFolder, const QString &target)
{
    const QString temp = target + u".building"_s;
    QFile::remove(temp);
    int rows = 0;
    {
        Database db(kind);
        if (Result<void> r = db.create(temp); !r)
            return Error{r.error()};
        Result<int> loaded = loadTsvFolder(db, sourceFolder);
        if (!loaded) {
            db.close();
            QFile::remove(temp);
            return loaded;
        }
        rows = *loaded;
        if (Result<void> r = addIndexes(db); !r) {
            db.close();
            QFile::remove(temp);
            return Error{r.error()};
        }
        // Only makes the file smaller; a failure is logged and the file is still whole.
        std::ignore = db.exec(u"VACUUM"_s);
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData())
        != 0) {
        QFile::remove(temp);
        return Error{u"cannot write "_s + target};
    }
    return rows;
}

bool fileKindFromName(const QString &name, FileKind *kind)
{
    static const std::pair<const char16_t *, FileKind> names[] = {
        {u"project", FileKind::Project},      {u"library", FileKind::Library},
        {u"settings", FileKind::Settings},    {u"price", FileKind::PriceFile},
        {u"table", FileKind::TableFile},      {u"template-settings", FileKind::TemplateSettings},
        {u"survey-fee", FileKind::SurveyFee},
    };
    for (const auto &[n, k] : names) {
        if (name == QStringView(n)) {
            *kind = k;
            return true;
        }
    }
    return false;
}

} // namespace telvanta::store
