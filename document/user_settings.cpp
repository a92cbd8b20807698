#include "document/user_settings.h"

#include "base/logging.h"
#include "store/process_state.h"
#include "store/transaction.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace telvanta::document {

using namespace Qt::StringLiterals;

UserSettings loadSettings(store::ProcessState &state)
{
    UserSettings settings;
    const QString path = state.folder().settingsPath();
    if (!QFileInfo::exists(path))
        return settings;
    if (!state.sysconn.isOpen()) {
        if (Result<void> r = state.sysconn.open(path); !r) {
            qCWarning(lcApp) << "settings not opened:" << r.error();
            return settings;
        }
    }
    settings.loaded = true;
    QSqlQuery q = state.sysconn.query(u"SELECT mc, \"set\" FROM xtb"_s);
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString value = q.value(1).toString();
        if (value.isEmpty())
            continue;
        if (name == u"保存编号"_s) {
            bool ok = false;
            const int id = value.toInt(&ok);
            if (ok)
                settings.nextfileid = id;
        } else if (name == u"浏览"_s) {
            const QStringList parts = value.split(u'|', Qt::SkipEmptyParts);
            settings.folders = parts;
        } else if (name == u"施工单位"_s) {
            state.defbuilder = value;
        } else if (name == u"编制人"_s) {
            state.defcompiler = value;
        } else if (name.compare(u"XP"_s, Qt::CaseInsensitive) == 0) {
            settings.xp = qBound(0, value.toInt(), 3);
        } else if (name.compare(u"color"_s, Qt::CaseInsensitive) == 0) {
            state.backcolor = value;
        }
    }
    return settings;
}

namespace {

void writeRow(store::Database &db, const QString &name, const QString &value, bool addWhenMissing)
{
    const int rows = db.scalar(u"SELECT count(*) FROM xtb WHERE mc=?"_s, {name}, 0).toInt();
    if (rows > 0)
        db.run(u"UPDATE xtb SET \"set\"=? WHERE mc=?"_s, {value, name});
    else if (addWhenMissing)
        db.run(u"INSERT INTO xtb (mc, \"set\") VALUES (?, ?)"_s, {name, value});
}

} // namespace

void saveSettings(store::ProcessState &state, const UserSettings &settings,
                  const QString &currentFolder)
{
    store::Database &db = state.sysconn;
    if (!db.isOpen())
        return;
    QString folders = currentFolder + u'|';
    for (const QString &f : settings.folders) {
        if (!f.isEmpty() && !folders.contains(f))
            folders += f + u'|';
    }
    store::Transaction tx(db);
    // The shipped settings file has the first four rows; only XP and color are ever added.
    writeRow(db, u"保存编号"_s, QString::number(settings.nextfileid), false);
    writeRow(db, u"浏览"_s, folders, false);
    writeRow(db, u"施工单位"_s, state.defbuilder, false);
    writeRow(db, u"编制人"_s, state.defcompiler, false);
    writeRow(db, u"XP"_s, QString::number(settings.xp), true);
    writeRow(db, u"color"_s, state.backcolor, !state.backcolor.isEmpty());
    if (!tx.commit())
        qCWarning(lcApp) << "the settings were not saved";
}

} // namespace telvanta::document
