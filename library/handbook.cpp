#include "library/handbook.h"

#include "store/database.h"
#include "store/transaction.h"

#include <QSet>
#include <QSqlQuery>

#include <array>

namespace telvanta::library {

using namespace Qt::StringLiterals;

HandbookPage::HandbookPage()
{
    QStringList empty;
    for (int c = 0; c < Columns; ++c)
        empty << QString();
    for (int r = 0; r < Rows; ++r)
        cells << empty;
}

QList<HandbookTopic> handbookTopics(store::Database &library)
{
    QList<HandbookTopic> topics;
    QSet<QString> known;
    std::array<int, 4> last; // the last topic of each level 1 … 3
    last.fill(-1);
    QSqlQuery q = library.query(u"SELECT mc, syid FROM yssc ORDER BY rowid"_s);
    while (q.next()) {
        const QString name = q.value(0).toString().trimmed();
        const qsizetype length = q.value(1).toString().trimmed().size();
        if (known.contains(name))
            continue;
        const int level = length == 4 ? 1 : length == 8 ? 2 : length == 12 ? 3 : 4;
        int parent = -1;
        for (int l = level - 1; l >= 1 && parent < 0; --l)
            parent = last[size_t(l)];
        known.insert(name);
        topics.append({name, parent});
        if (level <= 3) {
            last[size_t(level)] = int(topics.size()) - 1;
            for (int l = level + 1; l <= 3; ++l)
                last[size_t(l)] = -1;
        }
    }
    return topics;
}

void pasteClipText(HandbookPage &page, const QString &text)
{
    page.cells = HandbookPage().cells;
    if (text.isEmpty())
        return;
    QString normal = text;
    normal.replace(u"\r\n"_s, u"\r"_s).replace(u'\n', u'\r');
    const QStringList rows = normal.split(u'\r');
    for (int r = 0; r < rows.size() && r < HandbookPage::Rows; ++r) {
        const QStringList cells = rows.at(r).split(u'\t');
        for (int c = 0; c < cells.size() && c < HandbookPage::Columns; ++c)
            page.cells[r][c] = cells.at(c);
    }
}

QString clipText(const HandbookPage &page)
{
    QStringList rows;
    for (const QStringList &row : page.cells) {
        qsizetype used = row.size();
        while (used > 0 && row.at(used - 1).isEmpty())
            --used;
        rows << row.mid(0, used).join(u'\t');
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows.join(u'\r');
}

QList<int> parseWidths(const QString &cc)
{
    QList<int> widths;
    for (const QString &piece : cc.split(u'\\', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int width = piece.trimmed().toInt(&ok);
        if (!ok || widths.size() >= HandbookPage::Columns)
            break;
        widths << width;
    }
    return widths;
}

QString widthsText(const QList<int> &widths)
{
    QString text;
    for (const int w : widths)
        text += QString::number(w) + u'\\';
    return text;
}

std::optional<HandbookPage> readHandbookPage(store::Database &library, const QString &name)
{
    QSqlQuery q = library.query(u"SELECT mc, txt, cc FROM yssc WHERE mc=? ORDER BY rowid LIMIT 1"_s,
                                {name});
    if (!q.next())
        return std::nullopt;
    HandbookPage page;
    page.name = name;
    pasteClipText(page, q.value(1).toString());
    page.widths = parseWidths(q.value(2).toString());
    return page;
}

Result<void> saveHandbookPage(store::Database &library, const HandbookPage &page)
{
    const qint64 row = library
                           .scalar(u"SELECT rowid FROM yssc WHERE mc=? ORDER BY rowid LIMIT 1"_s,
                                   {page.name}, 0)
                           .toLongLong();
    if (row == 0)
        return Error{u"预算手册中没有[%1]"_s.arg(page.name), ErrorKind::Input};
    store::Transaction tx(library);
    library.run(u"UPDATE yssc SET txt=?, cc=? WHERE rowid=?"_s,
                {clipText(page), widthsText(page.widths), row});
    return tx.commit();
}

bool hiddenHandbookColumn(const HandbookPage &page, int column)
{
    if (column <= 0 || column >= HandbookPage::Columns)
        return false;
    const QString head = page.cell(0, column);
    return head.isEmpty() || (head.contains(u"名称"_s) && head.back().isDigit());
}

int findInHandbook(const HandbookPage &page, int column, int fromRow, const QString &text,
                   bool whole, bool matchCase)
{
    if (column < 0 || column >= HandbookPage::Columns)
        return -1;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int r = std::max(fromRow, 0); r < HandbookPage::Rows; ++r) {
        const QString cell = page.cell(r, column);
        if (whole ? cell.compare(text, cs) == 0 : cell.contains(text, cs))
            return r;
    }
    return -1;
}

} // namespace telvanta::library
