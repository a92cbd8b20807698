/*
 * Builds the quantity-dialog model from the library: the adjustment list from dehs and the quota's
 * main materials from dezck joined with clk and clk_yh. It then keeps the coefficient boxes, the
 * new name and the demolition flag in step with the checked adjustments. Every check change goes
 * through setAdjustmentChecked, which calls recompute, so these values are rebuilt from scratch
 * each time. Replacements are looked up in clk on demand. The factors used for storing come from
 * the box texts through boxValue.
 */
#include "budget/quantity_dialog.h"

#include "base/rounding.h"
#include "store/database.h"

#include <QSqlQuery>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

QuantityDialogModel::QuantityDialogModel(store::Database &library, const QString &quotaCode,
                                         const QString &index, const QString &itemName,
                                         const QString &itemUnit, const QString &itemQuantity)
    : code(quotaCode)
    , name(itemName)
    , quantity(itemQuantity)
    , unit(itemUnit)
    , materialCaption(u"选择主材"_s)
    , m_library(library)
{
    // Adjustments of the chapter, of the full number and of the index are all listed. "TXL1-002"
    // also matches entries stored under "TXL1".
    const qsizetype dash = quotaCode.indexOf(u'-');
    const QString chapter = dash >= 0 ? quotaCode.left(dash) : quotaCode;
    QSqlQuery q = library.query(
        u"SELECT 换算名称, 换算内容 FROM dehs WHERE 定额编号=? OR 定额编号=? OR 定额编号=? "
        "ORDER BY 换算名称, id"_s,
        {chapter, quotaCode, index});
    QString previous;
    bool first = true;
    while (q.next()) {
        const QString n = q.value(0).toString();
        // ORDER BY groups equal names together, so skipping a name equal to the previous one keeps
        // only its lowest-id entry. The `first` flag lets a leading empty name through.
        if (!first && n == previous)
            continue;
        first = false;
        previous = n;
        const QString c = q.value(1).toString();
        m_adjustments.append({n, c, n + u'[' + c + u']', false});
    }

    // clk_yh adds only codes that clk lacks, so the library's row wins. The IS NOT NULL guard
    // keeps a null code in clk from making NOT IN reject every row.
    QSqlQuery m = library.query(
        u"SELECT m.材料编号, m.材料名称 FROM dezck INNER JOIN (SELECT 材料编号, 材料名称 FROM clk "
        "UNION ALL SELECT 材料编号, 材料名称 FROM clk_yh WHERE 材料编号 NOT IN "
        "(SELECT 材料编号 FROM clk WHERE 材料编号 IS NOT NULL)) AS m ON m.材料编号 = dezck.材料编号 "
        "WHERE dezck.定额编号=? ORDER BY m.材料编号"_s,
        {quotaCode});
    while (m.next()) {
        const QString c = m.value(0).toString();
        const QString n = m.value(1).toString();
        m_materials.append({c, n, c + u'|' + n, true, QString()});
    }
}

namespace {

QString withoutStar(const QString &s)
{
    return s.startsWith(u'*') ? s.mid(1) : s;
}

// Multiplies a coefficient box by a factor: "*" is kept when either had one.
QString multiplyBox(const QString &box, const QString &factor)
{
    // An empty box counts as 1, and an unreadable side counts as 0. For example, "" times "*1.2"
    // gives "*1.2", and "*1.2" times "1.5" gives a star and 1.8.
    const QString a = box.isEmpty() ? u"1"_s : box;
    const bool star = a.startsWith(u'*') || factor.startsWith(u'*');
    bool okA = false;
    bool okB = false;
    const double va = withoutStar(a).trimmed().toDouble(&okA);
    const double vb = withoutStar(factor).trimmed().toDouble(&okB);
    const double product = (okA ? va : 0) * (okB ? vb : 0);
    const QString text = plainDecimal(product);
    return star ? u"*"_s + text : text;
}

} // namespace

void QuantityDialogModel::recompute()
{
    // Each checked adjustment, in list order, multiplies into the boxes. newName, however, is
    // overwritten on each pass, so the last checked adjustment names the item.
    labourBox.clear();
    machineBox.clear();
    instrumentBox.clear();
    newName.clear();
    demolition = false;
    for (const Adjustment &a : m_adjustments) {
        if (!a.checked)
            continue;
        QString renamed = name;
        // Only a name beginning with 安装 is renamed, and 拆除 is tested before 扩建. With 拆除, "安装光缆"
        // becomes "拆除光缆".
        if (renamed.startsWith(u"安装"_s)) {
            if (a.text.contains(u"拆除"_s))
                renamed = u"拆除"_s + renamed.mid(2);
            else if (a.text.contains(u"扩建"_s))
                renamed = u"扩建"_s + renamed.mid(2);
        }
        newName = renamed + u" {"_s + a.text + u'}';

        // Only the text between the first '[' and the next ']' is read. Without brackets the inner
        // text is empty, and its single empty piece is skipped.
        const qsizetype open = a.text.indexOf(u'[');
        const qsizetype close = a.text.indexOf(u']', open + 1);
        const QString inner = open >= 0 && close > open ? a.text.mid(open + 1, close - open - 1)
                                                        : QString();
        QStringList pieces = inner.split(u';');
        // With more than one piece, the text after the last ';' is dropped. "工日*1.2;机械*1.1;" keeps
        // its two factors and drops the empty tail.
        if (pieces.size() > 1)
            pieces.removeLast();
        for (const QString &raw : pieces) {
            const QString piece = raw.trimmed();
            if (piece.isEmpty())
                continue;
            // A piece containing 机械 goes to the machine box and one containing 仪表 to the
            // instrument box; any other piece goes to labour. "机械*1.1" turns an empty machine box
            // into "*1.1".
            QString *box = &labourBox;
            if (piece.contains(u"机械"_s))
                box = &machineBox;
            else if (piece.contains(u"仪表"_s))
                box = &instrumentBox;
            // The keyword (工日, 机械, 仪表) is dropped; a bare factor such as *1.2 is read as it is.
            const bool keyword = piece.startsWith(u"工日"_s) || piece.startsWith(u"机械"_s)
                                 || piece.startsWith(u"仪表"_s);
            *box = multiplyBox(*box, keyword ? piece.mid(2) : piece);
        }
        // The demolition flag depends on the text alone, whether or not the name was renamed.
        if (a.text.contains(u"拆除"_s))
            demolition = true;
    }
}

void QuantityDialogModel::setAdjustmentChecked(int index, bool checked)
{
    // An out-of-range index changes nothing and does not recompute.
    if (index < 0 || index >= m_adjustments.size())
        return;
    m_adjustments[index].checked = checked;
    recompute();
}

bool QuantityDialogModel::checkAdjustment(const QString &adjustmentName)
{
    for (int i = 0; i < m_adjustments.size(); ++i) {
        // Returns at the first match. The constructor keeps one entry per name, so there is at
        // most one.
        if (m_adjustments.at(i).name == adjustmentName) {
            setAdjustmentChecked(i, true);
            return true;
        }
    }
    return false;
}

void QuantityDialogModel::setMaterialChecked(int index, bool checked)
{
    if (index >= 0 && index < m_materials.size())
        m_materials[index].checked = checked;
}

QStringList QuantityDialogModel::replacementsFor(int index) const
{
    QStringList list;
    if (index < 0 || index >= m_materials.size())
        return list;
    const QString c = m_materials.at(index).code;
    QString pattern = c + u'B';
    // Escapes the LIKE wildcards so that the code matches literally under ESCAPE '\'. "A_1"
    // becomes the pattern "A\_1B%".
    pattern.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    QSqlQuery q = m_library.query(
        u"SELECT 材料编号, 材料名称 FROM clk WHERE 材料编号 LIKE ? ESCAPE '\\' AND 材料编号<>? "
        "ORDER BY 材料编号"_s,
        {QString(pattern + u'%'), c});
    while (q.next())
        list << q.value(0).toString() + u'|' + q.value(1).toString();
    return list;
}

void QuantityDialogModel::chooseReplacement(int index, const QString &replacementCode)
{
    if (index < 0 || index >= m_materials.size())
        return;
    m_materials[index].replacement = replacementCode;
    // The caption shows the latest replacement chosen for any material.
    materialCaption = u"选择主材["_s + replacementCode + u']';
}

int QuantityDialogModel::materialIndex(const QString &materialCode) const
{
    for (int i = 0; i < m_materials.size(); ++i) {
        if (m_materials.at(i).code == materialCode)
            return i;
    }
    return -1;
}

double QuantityDialogModel::quantityValue() const
{
    bool ok = false;
    const double v = quantity.trimmed().toDouble(&ok);
    // An empty quantity, such as after cancel(), or any non-numeric text gives 0.
    return ok ? v : 0.0;
}

double QuantityDialogModel::boxValue(const QString &box)
{
    // The star is ignored, so "*1.2" gives 1.2. An empty or unreadable box gives 1, the neutral
    // factor.
    const QString v = withoutStar(box).trimmed();
    if (v.isEmpty())
        return 1.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 1.0;
}

} // namespace telvanta::budget
