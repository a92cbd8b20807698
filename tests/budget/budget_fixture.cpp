#include "tests/budget/budget_fixture.h"

#include "base/shell.h"
#include "store/data_files.h"

#include <QFile>
#include <QSqlQuery>

namespace telvanta::test {

using namespace Qt::StringLiterals;

void BudgetFixture::SetUp()
{
    ProgramFolderTest::SetUp();
    const QString library = folder().libraryPath();
    QFile::remove(library);
    ASSERT_TRUE(store::createEmptyFile(store::FileKind::Library, library).ok());
    {
        store::Database db(store::FileKind::Library);
        ASSERT_TRUE(db.open(library).ok());
        const QStringList statements{
            u"INSERT INTO Variants (name) VALUES ('通信定额2008')"_s,
            u"INSERT INTO dek (编号, 名称, 单位, 技工工日, 普工工日, 索引, 参数, 说明, 标志) VALUES "
            "('TXL1-005', '光缆工程施工测量', '百米', 1.0, 0.5, 'TXL1-001', 0, '', 1),"
            "('TXL2-001', '安装光缆接头盒', '个', 2.5, 1, 'TXL2-001', 1, '', 1),"
            "('TXL2-002', '安装标石', '个', 0.5, 0.5, 'TXL2-001', 0, 'TXL2-002换', 1),"
            "('5YD1-001', '立电杆', '根', 1, 1, '5YD1-001', 0, '', 1),"
            "('NODASH', '无章节子目', '个', 1, 0, 'NODASH', 0, '', 1)"_s,
            u"INSERT INTO clk (序号, 材料编号, 材料名称, 规格程式, 单位, 单价, type, 标志) VALUES "
            "('0101', 'M001', '光缆', 'GYTA-12', '米', 2.0, '2', 1),"
            "('0101', 'M001B1', '光缆(替换一)', 'GYTS-12', '米', 2.5, '2', 1),"
            "('0101', 'M001B2', '光缆(替换二)', 'GYTA53-12', '米', 3.5, '2', 1),"
            "('0102', 'M002', '水泥', 'P.O 32.5', '吨', 400, '12', 1)"_s,
            u"INSERT INTO dezck (定额编号, 材料编号, 材料名称, 数量, TYPE) VALUES "
            "('TXL2-001', 'M001', '光缆', 1.015, '2'), ('TXL2-001', 'M002', '水泥', 0.1, '12')"_s,
            u"INSERT INTO jxk (机械编号, 机械名称, 单位, 台班单价, 备注, 标志) VALUES "
            "('J001', '汽车起重机', '台班', 600, '机械费', 1), ('Y001', '光时域反射仪', '台班', 150, '仪表费', 1)"_s,
            u"INSERT INTO dejxk (定额编号, 机械编号, 机械名称, 台班单价, 台班数量) VALUES "
            "('TXL2-001', 'J001', '汽车起重机', 600, 0.5), ('TXL2-001', 'Y001', '光时域反射仪', 150, 0.2)"_s,
            u"INSERT INTO dehs (定额编号, 换算名称, 换算内容) VALUES "
            "('TXL2', '拆除', '工日*0.4'),"
            "('TXL2', '高原地区', '工日*1.13;机械*1.29;'),"
            "('TXL2-001', '系数一', '工日*1.2'),"
            "('TXL2-001', '系数二', '工日*1.1'),"
            "('TXL2-001', '系数一', '工日*9'),"
            "('TXL2-001', '扩建', '*1.1')"_s,
            u"INSERT INTO desyb (内容, parent, 章号, 起始定额编号) VALUES "
            "('通信线路工程', 1, 'TXL0', 'TXL1-001'), ('第一章 施工测量', 2, 'TXL1', 'TXL1-001'),"
            "('第二章 敷设埋式光(电)缆', 2, 'TXL2', 'TXL2-001')"_s,
        };
        for (const QString &s : statements)
            ASSERT_TRUE(db.exec(s)) << s.toStdString();
    }
    m_state = std::make_unique<store::ProcessState>(folder());
    ASSERT_TRUE(m_state->libconn.open(library).ok());
    m_state->libedition = store::Edition::Current;
    const QString project = tempPath(u"fixture.qvgc"_s);
    ASSERT_TRUE(shellcopy(folder().templatePath(), project));
    ASSERT_TRUE(m_state->projconn.open(project).ok());
    EXPECT_TRUE(proj().exec(
        u"INSERT INTO gcxx (项目编号, 项目名称, 索引) VALUES ('010101', '光缆线路', '010101')"_s));
    m_doc = std::make_unique<budget::BudgetDocument>(*m_state, prompt);
    m_doc->curprojno = u"010101"_s;
    m_doc->quantityDialog = &dialog;
}

budget::AddResult BudgetFixture::enter(const QString &code, const QString &quantity,
                                       const QStringList &adjust)
{
    dialog.quantity = quantity;
    dialog.adjust = adjust;
    QList<qint64> ids;
    QSqlQuery q = proj().query(
        u"SELECT id FROM b3j WHERE 项目编号='010101' AND subsort=1 ORDER BY subsort, sort, id"_s);
    while (q.next())
        ids << q.value(0).toLongLong();
    budget::GridPoint at;
    at.row = int(ids.size());
    at.id = ids.isEmpty() ? 0 : ids.last();
    const Result<budget::AddResult> added = m_doc->addh(u"b3j"_s, code, 0, at);
    return added ? *added : budget::AddResult{};
}

qint64 BudgetFixture::addRow(int mainsort, int subsort, double skilled, double unskilled,
                             const QString &chapter, double rate, double rate1, double option1)
{
    const std::optional<qint64> id = proj().insert(
        u"INSERT INTO b3j (项目编号, mainsort, subsort, 结算技工, 结算普工, 章号, rate, rate1, "
        "option1) VALUES ('010101', ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {mainsort, subsort, skilled, unskilled, chapter, rate, rate1, option1});
    EXPECT_TRUE(id);
    return id.value_or(0);
}

double BudgetFixture::value(const QString &sql, const QVariantList &params)
{
    return proj().scalar(sql, params, 0.0).toDouble();
}

} // namespace telvanta::test
