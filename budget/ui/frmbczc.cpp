#include "budget/ui/frmbczc.h"

#include "budget/budget_document.h"
#include "budget/cell_edits.h"
#include "budget/material_tools.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvanta::budget {

using namespace Qt::StringLiterals;

namespace {

QComboBox *comboOf(QWidget *parent, const QString &name, const QStringList &items, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    return c;
}

void choose(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    if (i >= 0)
        combo->setCurrentIndex(i);
    else if (combo->isEditable())
        combo->setEditText(text);
}

} // namespace

Frmbczc::Frmbczc(BudgetDocument &doc, std::function<bool(const SupplementaryMaterial &)> confirm,
                 QWidget *parent)
    : QDialog(parent)
    , m_doc(doc)
    , m_confirm(std::move(confirm))
{
    setObjectName(u"Frmbczc"_s);
    setWindowTitle(u"增加"_s);
    setFont(QFont(u"宋体"_s, 9));

    m_code = new QLineEdit(u"BCZC001"_s, this);
    m_code->setObjectName(u"Text0"_s);
    m_type = comboOf(this, u"Combo0"_s, classList(), false);
    choose(m_type, u"钢材及其它"_s);
    m_name = comboOf(this, u"Combo3"_s, detailMaterialNames(doc), true);
    m_name->setEditText(QString());
    m_model = comboOf(this, u"Combo4"_s, {}, true);
    m_unit = comboOf(this, u"Combo1"_s,
                     {u"台"_s, u"套"_s, u"吨"_s, u"米"_s, u"t"_s, u"m"_s, u"个"_s, u"件"_s, u"只"_s},
                     true);
    m_quantity = new QLineEdit(u"1"_s, this);
    m_quantity->setObjectName(u"Text4"_s);
    m_price = new QLineEdit(u"0"_s, this);
    m_price->setObjectName(u"Text3"_s);
    m_source = comboOf(this, u"Combo2"_s, sourceList(), false);
    for (QLineEdit *number : {m_quantity, m_price})
        number->setValidator(new QDoubleValidator(number));

    auto *form = new QFormLayout;
    form->addRow(u"材料编号"_s, m_code);
    form->addRow(u"类别"_s, m_type);
    form->addRow(u"名称"_s, m_name);
    form->addRow(u"规格程式"_s, m_model);
    form->addRow(u"单位"_s, m_unit);
    form->addRow(u"数量"_s, m_quantity);
    form->addRow(u"单价"_s, m_price);
    form->addRow(u"材料来源"_s, m_source);
    m_name->setMinimumWidth(260);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(u"确定(&O)"_s, QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"Command0"_s);
    QPushButton *save = buttons->addButton(u"保存到库(&S)"_s, QDialogButtonBox::ActionRole);
    save->setObjectName(u"Command2"_s);
    QPushButton *cancel = buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"Command1"_s);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);

    connect(ok, &QPushButton::clicked, this, [this] {
        if (m_confirm && m_confirm(material()))
            accept();
    });
    connect(save, &QPushButton::clicked, this, &Frmbczc::saveToLibrary);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_type, &QComboBox::activated, this,
            [this] { m_code->setText(nextSupplementaryCode(m_doc, m_code->text())); });
    connect(m_name, &QComboBox::activated, this, [this] {
        if (const auto m = detailMaterial(m_doc, m_name->currentText(), true))
            setMaterial(*m, true);
    });
    for (QWidget *w : std::initializer_list<QWidget *>{m_code, m_type, m_name, m_model, m_unit,
                                                       m_quantity, m_price, m_source})
        w->installEventFilter(this);

    // The next free code, then what a copied table-four row gives; the clipboard is emptied.
    m_code->setText(nextSupplementaryCode(doc, m_code->text()));
    QClipboard *clipboard = QApplication::clipboard();
    if (const auto copied = copiedMaterial(doc, doc.curtable, clipboard->text()))
        setMaterial(*copied, false);
    clipboard->clear();
}

SupplementaryMaterial Frmbczc::material() const
{
    SupplementaryMaterial m;
    m.code = m_code->text().trimmed();
    m.type = m_type->currentText();
    m.name = m_name->currentText().trimmed();
    m.model = m_model->currentText();
    m.unit = m_unit->currentText();
    m.quantity = m_quantity->text();
    m.price = m_price->text();
    m.source = m_source->currentText();
    return m;
}

void Frmbczc::setMaterial(const SupplementaryMaterial &m, bool withCode)
{
    if (withCode && !m.code.isEmpty())
        m_code->setText(m.code);
    choose(m_unit, m.unit);
    m_name->setEditText(m.name);
    m_price->setText(m.price);
    if (!m.type.isEmpty())
        choose(m_type, m.type);
    if (!m.source.isEmpty())
        choose(m_source, m.source);
}

void Frmbczc::saveToLibrary()
{
    std::ignore = saveToUserList(m_doc, material());
}

bool Frmbczc::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the code box fills the fields from a detail row of that code; Enter in
            // any box goes on to the next.
            if (watched == m_code) {
                if (const auto m = detailMaterial(m_doc, m_code->text().trimmed(), false))
                    setMaterial(*m, true);
            }
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace telvanta::budget
