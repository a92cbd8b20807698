// Fuzzes the calculators' expression parser (clsExpressionParser) with arbitrary text. A first
// line, when there is one, is defined as a constant before the rest is parsed and removed after.
// A failed parse must give 0 and a position inside the text or just after it.

#include "calc/expression_parser.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data),
                                            static_cast<qsizetype>(size));
    telvanta::calc::clsExpressionParser parser;
    QString expression = input;
    QString constant;
    bool defined = false;
    if (const qsizetype newline = input.indexOf(u'\n'); newline >= 0) {
        constant = input.left(newline);
        expression = input.mid(newline + 1);
        defined = !parser.AddConstant(constant, 2.5).has_value();
    }

    const double value = parser.ParseExpression(expression);
    if (parser.LastError() && value != 0)
        __builtin_trap();
    if (parser.LastErrorPosition() < 1 || parser.LastErrorPosition() > expression.size() + 1)
        __builtin_trap();
    if (!parser.LastError() && parser.LastErrorPosition() != expression.size() + 1)
        __builtin_trap();

    if (defined && parser.RemoveConstant(constant).has_value())
        __builtin_trap();
    parser.clsConstant();
    return 0;
}
