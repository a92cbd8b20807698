// Paradox tables (.db), read through pxlib. A Paradox database is a folder: its tables are the
// .db files in it. Text is in the code page the table's header names (936 is GBK).

#include "import/table_readers.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTime>

// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <cmath>

namespace telvanta::imports::detail {

using namespace Qt::StringLiterals;

namespace {

QString notParadox(const QString &path)
{
    return u"%1 不是 Paradox 数据表或已损坏"_s.arg(shownPath(path));
}

quint16 le16(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

quint32 le32(const QByteArray &bytes, int at)
{
    return quint32(le16(bytes, at)) | quint32(le16(bytes, at + 2)) << 16;
}

// Whether the data blocks of the table can be walked: from the first block by each block's link
// to the next, every block inside the file and none twice. pxlib follows these links when it
// opens a table and does not guard against a loop or a link out of the file.
bool blockChainIsSound(QFile &file, const QByteArray &head)
{
    const quint16 headerSize = le16(head, 0x02);
    const qint64 blockSize = qint64(quint8(head[0x05])) * 0x400;
    const qint64 blocks = (file.size() - headerSize) / blockSize;
    if (le16(head, 0x0C) > blocks)
        return false;
    QList<bool> seen(blocks + 1, false);
    for (qint64 block = le16(head, 0x0E); block != 0;) {
        if (block > blocks || seen[block])
            return false;
        seen[block] = true;
        if (!file.seek(headerSize + (block - 1) * blockSize))
            return false;
        const QByteArray link = file.read(2);
        if (link.size() != 2)
            return false;
        block = le16(link, 0);
    }
    return true;
}

// A Paradox table pxlib can open safely: its header and block chain sound and the table not
// encrypted (an encrypted table needs its password in Paradox first).
bool isParadoxFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(128);
    if (!looksLikeParadox(head, file.size()))
        return false;
    // The key of an encrypted table: at 0x25 in version 3 tables (later ones mark it unused
    // with FF00FF00), at 0x5C from version 4.
    const quint32 key3 = le32(head, 0x25);
    if ((key3 != 0 && key3 != 0xFF00FF00u)
        || (quint8(head[0x39]) >= 4 && head.size() >= 0x60 && le32(head, 0x5C) != 0))
        return false;
    return blockChainIsSound(file, head);
}

QByteArray codePageEncoding(int codePage)
{
    switch (codePage) {
    case 0:
    case 936:
        return "GBK";
    case 950:
        return "Big5";
    case 932:
        return "Shift_JIS";
    case 949:
        return "windows-949";
    default:
        break;
    }
    const QByteArray number = QByteArray::number(codePage);
    for (const QByteArray &name : {QByteArray("IBM" + number), QByteArray("windows-" + number)})
        if (QStringDecoder(name.constData()).isValid())
            return name;
    return "GBK";
}

// The table files of the folder of `path`: the chosen file first, then the others by name.
QStringList tableFiles(const QString &path)
{
    const QFileInfo chosen(path);
    QStringList files{chosen.absoluteFilePath()};
    const QDir dir = chosen.absoluteDir();
    QStringList others = dir.entryList({u"*.db"_s, u"*.DB"_s, u"*.Db"_s, u"*.dB"_s}, QDir::Files,
                                       QDir::Name | QDir::IgnoreCase);
    others.removeDuplicates();
    for (const QString &entry : others) {
        const QString file = dir.absoluteFilePath(entry);
        if (file != files.first() && isParadoxFile(file))
            files << file;
    }
    return files;
}

struct ParadoxDoc
{
    pxdoc_t *doc = nullptr;
    QString failure;
    ~ParadoxDoc()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }
};

void collectFailure(pxdoc_t *, int, const char *message, void *data)
{
    auto *failure = static_cast<QString *>(data);
    if (failure->isEmpty())
        *failure = QString::fromUtf8(message);
}

} // namespace

bool looksLikeParadox(const QByteArray &head, qint64 size)
{
    if (head.size() < 0x58)
        return false;
    const quint16 recordSize = le16(head, 0x00);
    const quint16 headerSize = le16(head, 0x02);
    const auto fileType = quint8(head[0x04]);
    const auto blockSizeK = quint8(head[0x05]);
    const quint32 records = le32(head, 0x06);
    const quint16 fields = le16(head, 0x21);
    const auto version = quint8(head[0x39]);
    if ((fileType != 0 && fileType != 2) || recordSize == 0 || fields == 0)
        return false;
    if (headerSize < 0x58 || headerSize > size || blockSizeK < 1 || blockSizeK > 32)
        return false;
    if (version < 3 || version > 12)
        return false;
    // The records fill blocks after the header; a file cut short cannot hold them.
    const qint64 blockSize = qint64(blockSizeK) * 0x400;
    const qint64 perBlock = (blockSize - 6) / recordSize;
    if (perBlock < 1)
        return false;
    const qint64 blocks = (qint64(records) + perBlock - 1) / perBlock;
    return qint64(headerSize) + blocks * blockSize <= size;
}

Result<QStringList> paradoxTables(const QString &path)
{
    if (!isParadoxFile(path))
        return Error{notParadox(path), ErrorKind::Input};
    QStringList names;
    for (const QString &file : tableFiles(path))
        names << QFileInfo(file).completeBaseName();
    return names;
}

Result<SourceTable> readParadoxTable(const QString &path, const QString &name)
{
    if (!isParadoxFile(path))
        return Error{notParadox(path), ErrorKind::Input};
    QString tablePath;
    for (const QString &file : tableFiles(path))
        if (QFileInfo(file).completeBaseName() == name) {
            tablePath = file;
            break;
        }
    if (tablePath.isEmpty())
        return Error{u"%1 所在的文件夹中没有数据表 %2"_s.arg(shownPath(path), name),
                     ErrorKind::Input};

    ParadoxDoc px;
    px.doc = PX_new3(collectFailure, nullptr, nullptr, nullptr, &px.failure);
    if (!px.doc)
        return Error{u"无法读取 %1"_s.arg(shownPath(tablePath)), ErrorKind::Library};
    if (PX_open_file(px.doc, QFile::encodeName(tablePath).constData()) < 0) {
        PX_delete(px.doc);
        px.doc = nullptr;
        return Error{notParadox(tablePath), ErrorKind::Input};
    }
    const pxhead_t *head = px.doc->px_head;
    QStringDecoder decode(codePageEncoding(head->px_doscodepage).constData());

    SourceTable table;
    table.name = name;
    const int fieldCount = PX_get_num_fields(px.doc);
    pxfield_t *fields = PX_get_fields(px.doc);
    for (int f = 0; f < fieldCount; ++f)
        table.columns << QString(decode(QByteArray(fields[f].px_fname))).trimmed();

    QByteArray record(PX_get_recordsize(px.doc), '\0');
    const int records = PX_get_num_records(px.doc);
    for (int r = 0; r < records; ++r) {
        if (!PX_get_record(px.doc, r, record.data()))
            return Error{u"%1 已损坏，无法读取第 %2 条记录"_s.arg(shownPath(tablePath)).arg(r + 1),
                         ErrorKind::Input};
        QStringList row;
        row.reserve(fieldCount);
        int offset = 0;
        for (int f = 0; f < fieldCount; ++f) {
            char *data = record.data() + offset;
            const int length = fields[f].px_flen;
            offset += length;
            QString text;
            // Paradox stores a value with its sign bit flipped, so a field of zero bytes is empty
            // (pxlib reads an empty long as its smallest value).
            if (fields[f].px_ftype != pxfAlpha
                && QByteArrayView(data, length).count('\0') == length) {
                row << text;
                continue;
            }
            switch (fields[f].px_ftype) {
            case pxfAlpha: {
                char *value = nullptr;
                if (PX_get_data_alpha(px.doc, data, length, &value) > 0 && value) {
                    text = QString(decode(QByteArray(value))).trimmed();
                    px.doc->free(px.doc, value);
                }
                break;
            }
            case pxfShort: {
                short value = 0;
                if (PX_get_data_short(px.doc, data, length, &value) > 0)
                    text = QString::number(value);
                break;
            }
            case pxfLong:
            case pxfAutoInc: {
                long value = 0;
                if (PX_get_data_long(px.doc, data, length, &value) > 0)
                    text = QString::number(value);
                break;
            }
            case pxfNumber:
            case pxfCurrency: {
                double value = 0;
                if (PX_get_data_double(px.doc, data, length, &value) > 0)
                    text = numberText(value);
                break;
            }
            case pxfLogical: {
                char value = 0;
                if (PX_get_data_byte(px.doc, data, length, &value) > 0)
                    text = value ? u"1"_s : u"0"_s;
                break;
            }
            case pxfDate: {
                long value = 0;
                if (PX_get_data_long(px.doc, data, length, &value) > 0) {
                    int year = 0, month = 0, day = 0;
                    PX_SdnToGregorian(value + 1721425, &year, &month, &day);
                    const QDate date(year, month, day);
                    if (date.isValid())
                        text = date.toString(u"yyyy-MM-dd"_s);
                }
                break;
            }
            case pxfTime: {
                long value = 0;
                if (PX_get_data_long(px.doc, data, length, &value) > 0)
                    text = QTime::fromMSecsSinceStartOfDay(int(value % 86400000))
                               .toString(u"HH:mm:ss"_s);
                break;
            }
            case pxfTimestamp: {
                double value = 0;
                if (PX_get_data_double(px.doc, data, length, &value) > 0) {
                    // Milliseconds since 0001-01-01 less a day.
                    const qint64 ms = qint64(value);
                    int year = 0, month = 0, day = 0;
                    PX_SdnToGregorian(long(ms / 86400000) + 1721425, &year, &month, &day);
                    const QDate date(year, month, day);
                    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms % 86400000));
                    if (date.isValid())
                        text = time == QTime(0, 0) ? date.toString(u"yyyy-MM-dd"_s)
                                                   : date.toString(u"yyyy-MM-dd"_s) + u' '
                                                         + time.toString(u"HH:mm:ss"_s);
                }
                break;
            }
            case pxfBCD: {
                char *value = nullptr;
                if (PX_get_data_bcd(px.doc, reinterpret_cast<unsigned char *>(data),
                                    fields[f].px_fdc, &value)
                        > 0
                    && value) {
                    text = QString::fromLatin1(value);
                    px.doc->free(px.doc, value);
                }
                break;
            }
            default:
                // Memos, pictures and other blobs live in a .mb file beside the table.
                break;
            }
            row << text;
        }
        table.rows << row;
    }
    return table;
}

} // namespace telvanta::imports::detail
