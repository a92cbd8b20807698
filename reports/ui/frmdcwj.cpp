/*
 * Builds the 导出Excel文件 dialog. The format names that exportFormats finds in the program folder's
 * 导出格式 are listed with tick boxes, and tickedByDefault sets each box's starting state. 输出 passes
 * the ticked names to fillxls, together with the project and library connections, the current
 * single project and the unit name. The dialog closes only when a workbook path comes back. 全选 and
 * 不全选 set every tick at once through setAll.
 */
#include "reports/ui/frmdcwj.h"

#include "base/prompt.h"
#include "budget/budget_document.h"
#include "reports/spreadsheet_export.h"
#include "store/process_state.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

Frmdcwj::Frmdcwj(budget::BudgetDocument &doc, QWidget *parent)
    : QDialog(parent)
    , m_doc(doc)
{
    setObjectName(u"Frmdcwj"_s);
    setWindowTitle(u"导出Excel文件"_s);
    setModal(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"List1"_s);
    // Sorting stays on, so the list order is by name and not the order exportFormats returns;
    // ticked() follows this sorted order.
    m_list->setSortingEnabled(true);
    const QString folder = m_doc.state().folder().path(u"导出格式"_s);
    for (const QString &name : exportFormats(folder)) {
        auto *item = new QListWidgetItem(name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(tickedByDefault(name) ? Qt::Checked : Qt::Unchecked);
    }
    m_list->sortItems();
    auto *buttons = new QHBoxLayout;
    const QStringList captions{u"输出"_s, u"取消"_s, u"全选"_s, u"不全选"_s};
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions.at(i), this);
        // The buttons are named Command1_0 to Command1_3 in caption order, which is the index
        // button() expects.
        b->setObjectName(u"Command1_%1"_s.arg(i));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        m_buttons << b;
    }
    m_buttons.first()->setDefault(true);
    // pageno is 0 while output() runs and 1 afterwards, whatever the outcome. accept() is reached
    // only when a path came back, so an empty selection or a failed run leaves the dialog open.
    connect(m_buttons.at(0), &QPushButton::clicked, this, [this] {
        pageno = 0;
        if (!output().isEmpty())
            accept();
        pageno = 1;
    });
    connect(m_buttons.at(1), &QPushButton::clicked, this, &QDialog::reject);
    connect(m_buttons.at(2), &QPushButton::clicked, this, [this] { setAll(true); });
    connect(m_buttons.at(3), &QPushButton::clicked, this, [this] { setAll(false); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(360, 420);
}

// QList::value gives nullptr for an index outside 0 to 3 instead of failing.
QPushButton *Frmdcwj::button(int index) const
{
    return m_buttons.value(index);
}

void Frmdcwj::setAll(bool ticked)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QStringList Frmdcwj::ticked() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            names << m_list->item(i)->text();
    return names;
}

QString Frmdcwj::output()
{
    const QStringList formats = ticked();
    if (formats.isEmpty())
        return QString(); // nothing ticked: nothing is written and nothing opens
    store::ProcessState &state = m_doc.state();
    // The workbook name comes from exportFileName and the document's gcname. The projects folder
    // is created first so that fillxls has a folder to write into.
    const QString path = exportFileName(state.folder(), m_doc.gcname);
    QDir().mkpath(state.folder().projectsFolder());
    const Result<ExportRun> run = fillxls(state.projconn, &state.libconn,
                                          state.folder().path(u"导出格式"_s), m_doc.curprojno,
                                          formats, path, state.unitName,
                                          &m_doc.prompt().progress());
    // A Result without a value means the whole run failed; reportFailure shows why, and nothing is
    // opened.
    if (!run) {
        reportFailure(m_doc.prompt(), u"导出Excel文件"_s, run);
        return QString();
    }
    // Formats that failed one by one are listed, but the workbook holding the rest is still opened
    // and its path returned.
    if (!run->failures.isEmpty())
        m_doc.prompt().warn(u"以下格式未能导出：\n"_s + run->failures.join(u'\n')
                            + u"\n\n其余表格已导出到 "_s + QDir::toNativeSeparators(run->path));
    // On the offscreen platform the desktop handler is never launched; openWhenDone can also
    // switch it off.
    if (openWhenDone && QGuiApplication::platformName() != u"offscreen"_s)
        QDesktopServices::openUrl(QUrl::fromLocalFile(run->path));
    return run->path;
}

} // namespace telvanta::reports
