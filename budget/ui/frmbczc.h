#pragma once

#include "budget/table_four.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;

namespace telvanta::budget {

class BudgetDocument;

// Frmbczc ("增加"): a material entered by hand into table four, or saved into the user
// material list of the library. The window's fields propose the next "BCZC" code and take a
// copied table-four row or a detail row of the same name or code.
class Frmbczc : public QDialog
{
    Q_OBJECT

public:
    // `confirm` adds the material; the window closes when it did.
    Frmbczc(BudgetDocument &doc, std::function<bool(const SupplementaryMaterial &)> confirm,
            QWidget *parent = nullptr);

    SupplementaryMaterial material() const;
    void setMaterial(const SupplementaryMaterial &m, bool withCode);

    QLineEdit *codeBox() const { return m_code; }
    QComboBox *nameBox() const { return m_name; }

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void saveToLibrary();

    BudgetDocument &m_doc;
    std::function<bool(const SupplementaryMaterial &)> m_confirm;
    QLineEdit *m_code = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_name = nullptr;
    QComboBox *m_model = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLineEdit *m_price = nullptr;
    QComboBox *m_source = nullptr;
};

} // namespace telvanta::budget
