#include "store/content_digest.h"

#include "store/database.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace telvanta::store {

using namespace Qt::StringLiterals;

QByteArray contentDigest(Database &db)
{
    if (!db.isOpen())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto addText = [&hash](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        const qint64 size = bytes.size();
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
        hash.addData(bytes);
    };
    QStringList tables;
    QSqlQuery names = db.query(
        u"SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"_s);
    while (names.next())
        tables << names.value(0).toString();
    for (const QString &table : std::as_const(tables)) {
        addText(u"table "_s + table);
        QSqlQuery rows = db.query(u"SELECT * FROM "_s + quoted(table) + u" ORDER BY rowid"_s);
        const int columns = rows.record().count();
        while (rows.next()) {
            hash.addData("\x1erow");
            for (int c = 0; c < columns; ++c) {
                const QVariant v = rows.value(c);
                // The type is part of the value: NULL, 0 and "" differ.
                const char tag = v.isNull() ? 'n' : char('a' + v.typeId() % 26);
                hash.addData(QByteArrayView(&tag, 1));
                if (!v.isNull())
                    addText(v.typeId() == QMetaType::QByteArray
                                ? QString::fromLatin1(v.toByteArray().toHex())
                                : v.toString());
            }
        }
    }
    return hash.result();
}

} // namespace telvanta::store
