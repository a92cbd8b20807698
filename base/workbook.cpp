#include "base/workbook.h"

#include "base/rounding.h"

#include <QHashFunctions>

namespace telvanta {

size_t qHash(const CellStyle &s, size_t seed)
{
    return qHashMulti(seed, s.fontName, s.fontSize, s.bold, int(s.hAlign), int(s.vAlign), s.wrap,
                      int(s.left), int(s.right), int(s.top), int(s.bottom), s.numberFormat);
}

Sheet::Sheet()
{
    addStyle(CellStyle{});
}

int Sheet::columnCount() const
{
    qsizetype widest = 0;
    for (const QList<Cell> &r : m_rows)
        widest = std::max(widest, r.size());
    return int(widest);
}

const Cell &Sheet::cell(int row, int column) const
{
    static const Cell empty;
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return empty;
    return m_rows.at(row).at(column);
}

QString Sheet::text(int row, int column) const
{
    const QVariant &v = cell(row, column).value;
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return plainDecimal(v.toDouble());
    return v.toString();
}

Cell &Sheet::at(int row, int column)
{
    Q_ASSERT(row >= 0 && column >= 0);
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    QList<Cell> &r = m_rows[row];
    if (column >= r.size())
        r.resize(column + 1);
    return r[column];
}

void Sheet::setCell(int row, int column, const QVariant &value, int style)
{
    Cell &c = at(row, column);
    c.value = value;
    c.style = style;
}

const QList<Cell> &Sheet::row(int row) const
{
    static const QList<Cell> none;
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : none;
}

void Sheet::truncate(int row)
{
    if (row < m_rows.size())
        m_rows.resize(std::max(0, row));
}

int Sheet::addStyle(const CellStyle &style)
{
    const auto found = m_styleIndex.constFind(style);
    if (found != m_styleIndex.cend())
        return *found;
    const int index = int(m_styles.size());
    m_styles << style;
    m_styleIndex.insert(style, index);
    return index;
}

const CellStyle &Sheet::style(int index) const
{
    return index >= 0 && index < m_styles.size() ? m_styles.at(index) : m_styles.first();
}

QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString cellName(int row, int column)
{
    return columnName(column) + QString::number(row + 1);
}

bool parseCellName(QStringView text, int *row, int *column)
{
    qsizetype i = 0;
    if (i < text.size() && text.at(i) == u'$')
        ++i;
    int c = 0;
    const qsizetype letters = i;
    while (i < text.size() && text.at(i).toUpper() >= u'A' && text.at(i).toUpper() <= u'Z') {
        c = c * 26 + (text.at(i).toUpper().unicode() - u'A' + 1);
        ++i;
        if (c > 16384)
            return false;
    }
    if (i == letters)
        return false;
    if (i < text.size() && text.at(i) == u'$')
        ++i;
    bool ok = false;
    const int r = text.mid(i).toInt(&ok);
    if (!ok || r < 1)
        return false;
    *row = r - 1;
    *column = c - 1;
    return true;
}

} // namespace telvanta
