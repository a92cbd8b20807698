// The graphic formula calculator's computation: the computation text with the values in place
// (whole names only), the value with its count, the quantity record, the variable table and the
// library's formula table.

#include "base/rounding.h"
#include "calc/expression_parser.h"
#include "calculators/formula_table.h"
#include "calculators/graphic_formula.h"
#include "store/data_files.h"
#include "store/database.h"
#include "tests/support/fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace telvanta;
using namespace telvanta::calculators;

namespace {

struct SubstitutionCase
{
    QString formula;
    QList<Variable> variables;
    QString text; // the computation text
    double value; // what the text gives, as a quantity line evaluates it (0 when it does not)
};

class Substitution : public ::testing::TestWithParam<SubstitutionCase>
{
};

// A quantity line evaluates its 计算式 with a parser of its own (PI defined, no variables), so
// the computation text must say the same as the formula with the variables bound.
TEST_P(Substitution, ReplacesWholeNamesOnly)
{
    const SubstitutionCase &c = GetParam();
    EXPECT_EQ(substituteVariables(c.formula, c.variables), c.text);
    calc::clsExpressionParser row;
    EXPECT_DOUBLE_EQ(row.ParseExpression(c.text), c.value) << c.text.toStdString();
    GraphicCalculator calculator;
    const GraphicComputation computed = calculator.compute(u"公式"_s, c.formula, c.variables,
                                                           u"1"_s);
    EXPECT_DOUBLE_EQ(computed.result, roundHalfAway(c.value, 2));
}

INSTANTIATE_TEST_SUITE_P(
    GraphicFormula, Substitution,
    ::testing::Values(
        SubstitutionCase{u"r*r*h"_s, {{u"r"_s, u"2.5"_s}, {u"h"_s, u"3"_s}}, u"2.5*2.5*3"_s, 18.75},
        // A variable that is the start of another one's name leaves that name alone.
        SubstitutionCase{u"ab*b"_s,
                         {{u"a"_s, u"2"_s}, {u"ab"_s, u"5"_s}, {u"b"_s, u"3"_s}},
                         u"5*3"_s,
                         15},
        SubstitutionCase{u"b*ab"_s,
                         {{u"ab"_s, u"5"_s}, {u"a"_s, u"2"_s}, {u"b"_s, u"3"_s}},
                         u"3*5"_s,
                         15},
        // Function names are not variables: s leaves SQR and SQRT as they are.
        SubstitutionCase{u"SQR(s)+sqrt(S)"_s, {{u"s"_s, u"4"_s}}, u"SQR(4)+sqrt(4)"_s, 18},
        SubstitutionCase{u"((a+b)/2*h-s)*L"_s,
                         {{u"a"_s, u"1"_s},
                          {u"b"_s, u"0.8"_s},
                          {u"h"_s, u"1.2"_s},
                          {u"s"_s, u"0.1"_s},
                          {u"L"_s, u"100"_s}},
                         u"((1+0.8)/2*1.2-0.1)*100"_s,
                         98},
        // r1 is a name of its own; a variable named r1 takes it.
        SubstitutionCase{u"3.1416*(r1*r1-r*r)"_s,
                         {{u"r"_s, u"1"_s}, {u"r1"_s, u"2"_s}},
                         u"3.1416*(2*2-1*1)"_s,
                         9.4248},
        SubstitutionCase{u"h/6*(a*b+(a+a1)*(b+b1)+a1*b1)"_s,
                         {{u"a"_s, u"1"_s},
                          {u"b"_s, u"1"_s},
                          {u"a1"_s, u"2"_s},
                          {u"b1"_s, u"2"_s},
                          {u"h"_s, u"6"_s}},
                         u"6/6*(1*1+(1+2)*(1+2)+2*2)"_s,
                         14},
        // Names are compared without regard to case; digits of a number never start a name.
        SubstitutionCase{u"L1-l2+2.5"_s, {{u"l1"_s, u"10"_s}, {u"L2"_s, u"4"_s}}, u"10-4+2.5"_s, 8.5},
        SubstitutionCase{u"x_1+x"_s, {{u"x"_s, u"1"_s}, {u"x_1"_s, u"7"_s}}, u"7+1"_s, 8},
        // Values the parser would misread are written as it reads them.
        SubstitutionCase{u"a-b"_s, {{u"a"_s, u"5"_s}, {u"b"_s, u"-2"_s}}, u"5-(-2)"_s, 7},
        SubstitutionCase{u"a*b"_s, {{u"a"_s, u".5"_s}, {u"b"_s, u"4"_s}}, u"0.5*4"_s, 2},
        SubstitutionCase{u"a*b"_s, {{u"a"_s, u"1E2"_s}, {u"b"_s, u"3"_s}}, u"100*3"_s, 300},
        // A blank value counts as 0.
        SubstitutionCase{u"a*b+c"_s,
                         {{u"a"_s, u"2"_s}, {u"b"_s, u""_s}, {u"c"_s, u" "_s}},
                         u"2*0+0"_s,
                         0}),
    [](const ::testing::TestParamInfo<SubstitutionCase> &info) {
        return test::paramName(info.param.formula) + "_" + std::to_string(info.index);
    });

TEST(GraphicFormula, ComputesWithTheCountAndTheRecord)
{
    GraphicCalculator calculator;
    const QList<Variable> cylinder{{u"r"_s, u"2.5"_s}, {u"h"_s, u"3"_s}};
    GraphicComputation c = calculator.compute(u"圆柱"_s, u"r*r*h"_s, cylinder, u"1"_s);
    EXPECT_EQ(c.text, u"2.5*2.5*3"_s);
    EXPECT_DOUBLE_EQ(c.result, 18.75);
    EXPECT_EQ(resultText(c.result), u"18.75"_s);
    EXPECT_EQ(c.record.toText(), u"圆柱:r*r*h:r=2.5:h=3:sl:1"_s);

    c = calculator.compute(u"圆柱"_s, u"r*r*h"_s, cylinder, u"2"_s);
    EXPECT_EQ(c.text, u"(2.5*2.5*3)*2"_s);
    EXPECT_DOUBLE_EQ(c.result, 37.5);
    EXPECT_EQ(c.record.toText(), u"圆柱:r*r*h:r=2.5:h=3:sl:2"_s);

    // The count multiplies the value rounded to two decimals: 1.005 → 1.01, × 3.
    c = calculator.compute(u"长"_s, u"a*b"_s, {{u"a"_s, u"1.005"_s}, {u"b"_s, u"1"_s}}, u"3"_s);
    EXPECT_DOUBLE_EQ(c.result, 3.03);

    // A count of 1 or less, or none, leaves the text and the value alone.
    for (const QString &count : {u""_s, u"1"_s, u"0.5"_s, u"x"_s}) {
        c = calculator.compute(u"圆柱"_s, u"r*r*h"_s, cylinder, count);
        EXPECT_EQ(c.text, u"2.5*2.5*3"_s) << count.toStdString();
        EXPECT_DOUBLE_EQ(c.result, 18.75) << count.toStdString();
    }

    // A blank value counts as 0 and is recorded as 0.
    c = calculator.compute(u"圆柱"_s, u"r*r*h"_s, {{u"r"_s, u"2.5"_s}, {u"h"_s, u""_s}}, u"1"_s);
    EXPECT_EQ(c.text, u"2.5*2.5*0"_s);
    EXPECT_DOUBLE_EQ(c.result, 0);
    EXPECT_EQ(c.record.toText(), u"圆柱:r*r*h:r=2.5:h=0:sl:1"_s);
}

TEST(GraphicFormula, ConstantsAreOnlyTheVariables)
{
    GraphicCalculator calculator;
    // PI is removed with every other constant before each computation.
    GraphicComputation c = calculator.compute(u"圆"_s, u"PI*r*r"_s, {{u"r"_s, u"1"_s}}, u"1"_s);
    EXPECT_EQ(resultText(c.result), u"0.00"_s);
    // A value that is not a number binds nothing, so the formula gives 0 and its name stays.
    c = calculator.compute(u"长"_s, u"a*b"_s, {{u"a"_s, u"2"_s}, {u"b"_s, u"1+1"_s}}, u"1"_s);
    EXPECT_DOUBLE_EQ(c.result, 0);
    EXPECT_EQ(c.text, u"2*b"_s);
    // A variable of the last formula is gone in the next one.
    calculator.compute(u"长"_s, u"a"_s, {{u"a"_s, u"2"_s}}, u"1"_s);
    c = calculator.compute(u"宽"_s, u"a+b"_s, {{u"b"_s, u"3"_s}}, u"1"_s);
    EXPECT_DOUBLE_EQ(c.result, 0);
    // An invalid formula gives 0.00.
    c = calculator.compute(u"坏"_s, u"a*(b"_s, {{u"a"_s, u"2"_s}, {u"b"_s, u"3"_s}}, u"1"_s);
    EXPECT_EQ(resultText(c.result), u"0.00"_s);
}

TEST(GraphicFormula, ReadsRecordsFieldByField)
{
    const std::optional<QuantityRecord> r = QuantityRecord::parse(
        u"沟:(ab+b)*h:ab=3:b=5:h=2:sl:4"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, u"沟"_s);
    EXPECT_EQ(r->formula, u"(ab+b)*h"_s);
    // b reads its own field, not the tail of "ab=3".
    EXPECT_EQ(r->valueOf(u"b"_s), u"5"_s);
    EXPECT_EQ(r->valueOf(u"AB"_s), u"3"_s);
    EXPECT_EQ(r->valueOf(u"a"_s), std::nullopt);
    EXPECT_EQ(r->count, u"4"_s);
    EXPECT_EQ(r->toText(), u"沟:(ab+b)*h:ab=3:b=5:h=2:sl:4"_s);

    EXPECT_FALSE(QuantityRecord::parse(u"手工计算的工程量"_s));
    const std::optional<QuantityRecord> bare = QuantityRecord::parse(u"矩形面积:"_s);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->name, u"矩形面积"_s);
    EXPECT_TRUE(bare->values.isEmpty());
}

TEST(GraphicFormula, VariableTableIsClipText)
{
    const QString bt1
        = u"\t上底\t下底\t高\t\t\t\t\t\t\t\t\t\t\t\r\ta\tb\th\t\t\t\t\t\t\t\t\t\t\t\r数值\t\t\t\t\t\t\t\t\t\t\t\t\t\t"_s;
    VariableTable table = VariableTable::fromClipText(bt1);
    EXPECT_EQ(table.toClipText(), bt1);
    EXPECT_EQ(table.caption(2), u"下底"_s);
    EXPECT_EQ(table.name(3), u"h"_s);
    EXPECT_TRUE(table.isShown(3));
    EXPECT_FALSE(table.isShown(4));
    table.setValue(1, u"2"_s);
    const QList<Variable> named = namedVariables(table);
    ASSERT_EQ(named.size(), 3);
    EXPECT_EQ(named.at(0).value, u"2"_s);
    // Rows ending in CR LF or LF read the same; a cell never keeps a separator.
    QString crlf = bt1;
    crlf.replace(u"\r"_s, u"\r\n"_s);
    EXPECT_EQ(VariableTable::fromClipText(crlf).toClipText(), bt1);
    table.setCell(0, 4, u"管\t数"_s);
    EXPECT_EQ(VariableTable::fromClipText(table.toClipText()).caption(4), u"管 数"_s);
}

// The shipped library: the categories in order, every formula with its variables.
TEST(GraphicFormula, ShippedTreeByColumnName)
{
    store::Database library(store::FileKind::Library);
    ASSERT_TRUE(library.open(test::shareDir() + u"/定额文件/db.qvde"_s,
                             store::Database::OpenMode::ReadOnly));
    const Result<QList<FormulaCategory>> tree = formulaTree(library);
    ASSERT_TRUE(tree.ok()) << tree.error().toStdString();
    QStringList categories;
    int formulas = 0;
    for (const FormulaCategory &c : *tree) {
        categories << c.name;
        formulas += int(c.formulas.size());
    }
    EXPECT_EQ(categories, (QStringList{u"面积"_s, u"土方"_s, u"管道"_s}));
    EXPECT_EQ(formulas, 19);
    const Result<std::optional<GraphicFormula>> f = readFormula(library, u"梯形面积"_s);
    ASSERT_TRUE(f.ok() && f->has_value());
    EXPECT_EQ((*f)->formula, u"(a+b)*h/2"_s);
    EXPECT_EQ(namedVariables((*f)->variables).size(), 3);
    EXPECT_EQ((*f)->variables.cell(2, 0), u"数值"_s);
    EXPECT_FALSE(QImage::fromData((*f)->picture).isNull());
}

class FormulaTable : public test::ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        path = tempPath(u"gs.qvde"_s);
        ASSERT_TRUE(store::createEmptyFile(store::FileKind::Library, path).ok());
        ASSERT_TRUE(db.open(path).ok());
        // id first, then the category and the name: the columns are found by their names.
        ASSERT_TRUE(db.exec(u"INSERT INTO gs (类别, 名称, gsmc, jsgs, bt1) VALUES "
                            "('体积', '', '', '', ''),"
                            "('体积', '立方体', '立方体', ' a*a*a ', '\ta\r\ta\r数值'),"
                            "('长度', '0', '', '', ''),"
                            "('长度', '线段', '线段', 'L', '\t长\r\tL\r'),"
                            "('面积', '方形', '方形', 'a*a', '')"_s));
    }
    QString path;
    store::Database db{store::FileKind::Library};
};

TEST_F(FormulaTable, TreeAndDefinition)
{
    const Result<QList<FormulaCategory>> tree = formulaTree(db);
    ASSERT_TRUE(tree.ok());
    ASSERT_EQ(tree->size(), 3);
    // A row starting a category with an empty name (or "0") adds no formula.
    EXPECT_EQ(tree->at(0).formulas, QStringList{u"立方体"_s});
    EXPECT_EQ(tree->at(1).formulas, QStringList{u"线段"_s});
    // A row starting a category with a name adds it.
    EXPECT_EQ(tree->at(2).formulas, QStringList{u"方形"_s});

    Result<std::optional<GraphicFormula>> f = readFormula(db, u"立方体"_s);
    ASSERT_TRUE(f.ok() && f->has_value());
    EXPECT_EQ((*f)->formula, u"a*a*a"_s);
    EXPECT_FALSE(readFormula(db, u"球"_s)->has_value());

    // The definition mode stores the formula, the table and the picture of the row.
    VariableTable table = (*f)->variables;
    table.setCell(0, 2, u"高"_s);
    table.setCell(1, 2, u"h"_s);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ASSERT_TRUE(storeFormula(db, u"立方体"_s, u"a*a*h"_s, table, png).ok());
    f = readFormula(db, u"立方体"_s);
    EXPECT_EQ((*f)->formula, u"a*a*h"_s);
    EXPECT_EQ((*f)->variables.name(2), u"h"_s);
    EXPECT_EQ((*f)->picture, png);
    const Result<void> missing = storeFormula(db, u"球"_s, u"r"_s, table, png);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.errorKind(), ErrorKind::Input);
}

TEST_F(FormulaTable, PicturesFromImageFiles)
{
    Result<QByteArray> picture = pictureFromFile(tempPath(u"没有.png"_s));
    ASSERT_FALSE(picture.ok());
    EXPECT_EQ(picture.error(), u"当前图象文件不存在!"_s);

    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (const char *format : {"PNG", "BMP", "JPG"}) {
        const QString file = tempPath(u"shape."_s + QString::fromLatin1(format).toLower());
        ASSERT_TRUE(image.save(file, format));
        picture = pictureFromFile(file);
        ASSERT_TRUE(picture.ok()) << format << picture.error().toStdString();
        // Kept as PNG whatever it was.
        EXPECT_TRUE(picture->startsWith("\x89PNG")) << format;
        EXPECT_EQ(QImage::fromData(*picture).size(), QSize(20, 10));
    }
    QFile text(tempPath(u"note.png"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    text.close();
    picture = pictureFromFile(text.fileName());
    EXPECT_FALSE(picture.ok());
    EXPECT_EQ(picture.errorKind(), ErrorKind::Input);
}

} // namespace
