#include "reports/ui/frmnew.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace telvanta::reports {

using namespace Qt::StringLiterals;

Frmnew::Frmnew(const QString &caption, const QStringList &files, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"Frmnew"_s);
    setWindowTitle(caption);
    setFont(QFont(u"宋体"_s, 9));
    m_name = new QLineEdit(this);
    m_name->setObjectName(u"mc"_s);
    m_path = new QComboBox(this);
    m_path->setObjectName(u"path"_s);
    m_path->setEditable(true);
    m_path->addItems(files);
    m_note = new QLineEdit(this);
    m_note->setObjectName(u"note"_s);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!m_name->text().trimmed().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(u"报表名称："_s, m_name);
    form->addRow(u"报表文件："_s, m_path);
    form->addRow(u"备注说明："_s, m_note);
    form->addRow(buttons);
    setMinimumWidth(360);
}

void Frmnew::setValues(const QString &name, const QString &path, const QString &note)
{
    m_name->setText(name);
    m_path->setCurrentText(path);
    m_note->setText(note);
}

QString Frmnew::name() const
{
    return m_name->text().trimmed();
}

QString Frmnew::path() const
{
    return m_path->currentText().trimmed();
}

QString Frmnew::note() const
{
    return m_note->text();
}

} // namespace telvanta::reports
