#pragma once

// The project file the report and workbook benchmarks render: one single project whose table
// three holds n quota items, its closing lines (name and subsort each) and the rows of bgset.

#include "store/database.h"
#include "store/transaction.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <utility>

namespace telvanta::bench {

inline const QString kProject = QStringLiteral("010101");

inline QString makeTableThreeProject(const QTemporaryDir &dir, int n,
                                     const QList<std::pair<QString, int>> &closingLines)
{
    using namespace Qt::StringLiterals;
    const QString path = dir.filePath(u"bench%1.qvgc"_s.arg(n));
    store::Database db(store::FileKind::Project);
    if (!db.create(path))
        return QString();
    store::Transaction t(db);
    db.run(
        u"INSERT INTO bgset (数据表, 报表标题, 表格编号) VALUES ('B3J', '建筑安装工程量预算表（表三）甲', '表三甲')"_s);
    for (int i = 1; i <= n; ++i)
        db.run(u"INSERT INTO b3j (项目编号, 定额编号, 项目名称, 单位, 数量, 单位技工, 单位普工, 结算技工, "
               "结算普工, sort, subsort) VALUES (?, ?, ?, '百米', ?, 0.7, 0.3, ?, ?, ?, 1)"_s,
               {kProject, u"TXL%1-%2"_s.arg(1 + i % 7).arg(i % 1000, 3, 10, QChar(u'0')),
                u"直埋光(电)缆工程施工测量 第%1项"_s.arg(i), i * 0.5, i * 0.35, i * 0.15, i});
    for (const auto &[name, subsort] : closingLines)
        db.run(u"INSERT INTO b3j (项目编号, 项目名称, 结算技工, 结算普工, subsort) VALUES (?, ?, 1, 1, ?)"_s,
               {kProject, name, subsort});
    if (!t.commit())
        return QString();
    return path;
}

} // namespace telvanta::bench
