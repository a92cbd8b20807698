#pragma once

#include "budget/budget_document.h"

#include <QList>
#include <QString>

#include <functional>

namespace telvanta::budget {

// What jsgs makes of a fee formula: its value, the arithmetic text its words and labels gave, and
// whether that text is a number or evaluates (jsgs gives 0 when it does not).
struct FeeFormulaValue
{
    double value = 0;
    QString arithmetic;
    bool evaluated = false;
};

// jsgs with the value of each word from `wordValue` (BudgetDocument::jsgs gives it jsbl):
// commentary cut off, up to four labels replaced by their values (the first occurrence of each),
// every other word by its value, the arithmetic evaluated by jsbds.
FeeFormulaValue evaluateFeeFormula(const QString &formula,
                                   const QList<BudgetDocument::FormulaLabel> &labels,
                                   const std::function<double(const QString &word)> &wordValue);

} // namespace telvanta::budget
