// The library's graphic formulas (gs) as the calculator reads and defines them.

#include "calculators/formula_table.h"

#include "store/database.h"
#include "store/transaction.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSqlQuery>

namespace telvanta::calculators {

using namespace Qt::StringLiterals;

Result<QList<FormulaCategory>> formulaTree(store::Database &library)
{
    // Ordered by id, and grouped only by adjacent rows: a category that comes back after another
    // starts a second node with the same name.
    QSqlQuery q = library.query(u"SELECT 类别, 名称 FROM gs ORDER BY id"_s);
    if (!q.isActive())
        return store::Database::lastFailure();
    QList<FormulaCategory> tree;
    bool first = true;
    QString previous;
    while (q.next()) {
        const QString category = q.value(0).toString();
        const QString name = q.value(1).toString();
        // The untrimmed 类别 is compared, so "A" and "A " start separate nodes that both show as
        // "A".
        if (first || category != previous) {
            first = false;
            previous = category;
            tree.append({category.trimmed(), {}});
            // Only the row starting a category is skipped for an empty or "0" name; later rows add
            // such names.
            if (name.trimmed().isEmpty() || name.trimmed() == u"0"_s)
                continue;
        }
        tree.last().formulas.append(name.trimmed());
    }
    return tree;
}

Result<std::optional<GraphicFormula>> readFormula(store::Database &library, const QString &name)
{
    // When several rows share a gsmc, only the one with the lowest id is read.
    QSqlQuery q = library.query(u"SELECT gsmc, jsgs, bt1, pic FROM gs WHERE gsmc=? ORDER BY id"_s,
                                {name});
    if (!q.isActive())
        return store::Database::lastFailure();
    if (!q.next())
        return std::optional<GraphicFormula>();
    GraphicFormula formula;
    formula.name = q.value(0).toString().trimmed();
    formula.formula = q.value(1).toString().trimmed();
    formula.variables = VariableTable::fromClipText(q.value(2).toString());
    formula.variables.setValueCaption();
    formula.picture = q.value(3).toByteArray();
    return std::optional<GraphicFormula>(formula);
}

Result<void> storeFormula(store::Database &library, const QString &name, const QString &formula,
                          const VariableTable &variables, const QByteArray &picture)
{
    // Only the lowest-id row of that gsmc is updated.
    const QVariant id = library.scalar(u"SELECT id FROM gs WHERE gsmc=? ORDER BY id"_s, {name});
    if (id.isNull())
        return Error{u"公式“"_s + name + u"”不在公式库中"_s, ErrorKind::Input};
    store::Transaction tx(library);
    library.run(u"UPDATE gs SET jsgs=?, bt1=?, pic=? WHERE id=?"_s,
                {formula.trimmed(), variables.toClipText(),
                 picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(picture),
                 id});
    return tx.commit();
}

Result<QByteArray> pictureFromFile(const QString &path)
{
    // An empty path or a directory gives the same error as a missing file.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Error{u"当前图象文件不存在!"_s, ErrorKind::Input};
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return Error{u"无法读取图象文件 "_s + QFileInfo(path).fileName() + u"："_s
                         + reader.errorString(),
                     ErrorKind::Input};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The image is written as PNG whatever its source format, so a BMP file comes back as PNG
    // data.
    if (!image.save(&buffer, "PNG"))
        return Error{u"无法保存图象"_s, ErrorKind::Input};
    return png;
}

} // namespace telvanta::calculators
