// dBase / FoxPro free tables (.dbf), read through shapelib. The text of a table is in the code
// page its language byte names (a .cpg file beside it wins); Chinese tables usually leave the byte
// 0, which is read as GBK.

#include "import/table_readers.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <shapefil.h>

#include <algorithm>
#include <memory>

namespace telvanta::imports::detail {

using namespace Qt::StringLiterals;

namespace {

QString notDbf(const QString &path)
{
    return u"%1 不是 dBase 文件或已损坏"_s.arg(shownPath(path));
}

quint32 le32(const QByteArray &bytes, int at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8
           | quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
}

quint16 le16(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

// The encoding named by a language byte (header offset 29).
QByteArray languageEncoding(quint8 language)
{
    switch (language) {
    case 0x01:
        return "IBM437";
    case 0x02:
    case 0x37:
        return "IBM850";
    case 0x03:
    case 0x57:
    case 0x58:
    case 0x59:
        return "windows-1252";
    case 0x13:
    case 0x7B:
        return "Shift_JIS";
    case 0x4E:
    case 0x79:
        return "windows-949";
    case 0x4F:
    case 0x78:
        return "Big5";
    case 0x64:
    case 0xC8:
        return "windows-1250";
    case 0x65:
    case 0xC9:
        return "windows-1251";
    case 0x7C:
        return "windows-874";
    case 0x4D:
    case 0x7A:
    default: // 0x00 and bytes we do not know: the usual Chinese table
        return "GBK";
    }
}

// The encoding a .cpg file names ("GBK", "UTF-8", "936", "1252", "CP936" …), or empty.
QByteArray cpgEncoding(const QString &dbfPath)
{
    const QFileInfo info(dbfPath);
    const QDir dir = info.dir();
    for (const QString &entry : dir.entryList(QDir::Files)) {
        const QFileInfo candidate(dir.filePath(entry));
        if (candidate.completeBaseName() != info.completeBaseName()
            || candidate.suffix().compare("cpg"_L1, Qt::CaseInsensitive) != 0)
            continue;
        QFile file(candidate.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray name = file.read(64).trimmed();
        if (name.isEmpty())
            return {};
        bool number = false;
        const int codePage = name.toInt(&number);
        if (number)
            name = codePage == 936 ? QByteArray("GBK") : "windows-" + QByteArray::number(codePage);
        if (!QStringDecoder(name.constData()).isValid())
            return {};
        return name;
    }
    return {};
}

struct DbfCloser
{
    void operator()(DBFInfo *handle) const { DBFClose(handle); }
};

} // namespace

bool looksLikeDbf(const QByteArray &head, qint64 size)
{
    if (head.size() < 32)
        return false;
    static constexpr quint8 versions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                          0x63, 0x7B, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
    const auto version = quint8(head[0]);
    if (std::find(std::begin(versions), std::end(versions), version) == std::end(versions))
        return false;
    const quint32 records = le32(head, 4);
    const quint16 headerLength = le16(head, 8);
    const quint16 recordLength = le16(head, 10);
    // A header is 32 bytes, then 32 bytes a field and the terminator; a record is at least its
    // deletion flag.
    if (headerLength < 65 || recordLength < 2 || headerLength > size)
        return false;
    return qint64(headerLength) + qint64(records) * recordLength <= size;
}

Result<QStringList> dbfTables(const QString &path)
{
    return QStringList{QFileInfo(path).completeBaseName()};
}

Result<SourceTable> readDbfTable(const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{u"无法打开 %1"_s.arg(shownPath(path)), ErrorKind::Input};
    const QByteArray head = file.read(32);
    if (!looksLikeDbf(head, file.size()))
        return Error{notDbf(path), ErrorKind::Input};
    file.close();
    if (name != QFileInfo(path).completeBaseName())
        return Error{u"%1 中没有数据表 %2"_s.arg(shownPath(path), name), ErrorKind::Input};

    QByteArray encoding = cpgEncoding(path);
    if (encoding.isEmpty())
        encoding = languageEncoding(quint8(head[29]));
    QStringDecoder decode(encoding.constData());

    std::unique_ptr<DBFInfo, DbfCloser> dbf(DBFOpen(QFile::encodeName(path).constData(), "rb"));
    if (!dbf)
        return Error{notDbf(path), ErrorKind::Input};

    SourceTable table;
    table.name = name;
    const int fields = DBFGetFieldCount(dbf.get());
    QList<char> types;
    for (int f = 0; f < fields; ++f) {
        char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(dbf.get(), f, fieldName, nullptr, nullptr);
        table.columns << QString(decode(QByteArray(fieldName))).trimmed();
        types << DBFGetNativeFieldType(dbf.get(), f);
    }
    const int records = DBFGetRecordCount(dbf.get());
    for (int r = 0; r < records; ++r) {
        if (DBFIsRecordDeleted(dbf.get(), r))
            continue;
        QStringList row;
        row.reserve(fields);
        for (int f = 0; f < fields; ++f) {
            const char *raw = DBFReadStringAttribute(dbf.get(), r, f);
            const QByteArray bytes = raw ? QByteArray(raw) : QByteArray();
            QString text;
            switch (types[f]) {
            case 'L': {
                const char c = bytes.trimmed().isEmpty() ? '?' : bytes.trimmed().at(0);
                text = QString::fromLatin1(QByteArrayView("TtYy").contains(c)   ? "1"
                                           : QByteArrayView("FfNn").contains(c) ? "0"
                                                                                : "");
                break;
            }
            case 'D': {
                const QDate date = QDate::fromString(QString::fromLatin1(bytes.trimmed()),
                                                     u"yyyyMMdd"_s);
                text = date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
                break;
            }
            case 'M':
            case 'G':
            case 'P':
                // Block numbers into a memo file beside the table, which is not read.
                break;
            default:
                text = QString(decode(bytes)).trimmed();
                break;
            }
            row << text;
        }
        table.rows << row;
    }
    return table;
}

} // namespace telvanta::imports::detail
