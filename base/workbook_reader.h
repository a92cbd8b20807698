#pragma once

#include "base/result.h"
#include "base/workbook.h"

#include <QString>

namespace telvanta {

// Reads a spreadsheet file into memory: an Office Open XML workbook (.xlsx, .xlsm) with its
// cells, styles (font, alignment, borders, number formats), merged ranges, column widths, row
// heights and page setup; or a binary workbook (.xls, through freexl) with its cell values only.
// Which kind it is comes from the file's first bytes, not its name. A file that is neither, or
// is damaged, is refused with a message naming it.
Result<Workbook> readWorkbook(const QString &path);

} // namespace telvanta
