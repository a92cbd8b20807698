#pragma once

#include "base/result.h"
#include "base/workbook.h"

#include <QString>

namespace telvanta::reports {

// Writes a workbook held in memory to an Office Open XML file (.xlsx) with libxlsxwriter, in its
// constant-memory mode (each row goes to disk once the next begins, so a sheet of many
// thousand rows needs little memory): every cell as a text or a number with its style, merged
// ranges, column widths, row heights, hidden rows, page breaks and the page setup. The file is
// written to a temporary file first and then put in place in one step, so a failure never
// leaves a partial workbook under the final name; a file that a spreadsheet program holds open
// or that cannot be replaced is refused with a message naming it.
Result<void> writeWorkbook(const Workbook &book, const QString &path);

// True when a spreadsheet program has the file open (its lock file lies beside it).
bool isOpenElsewhere(const QString &path);

// A sheet name the format accepts: at most 31 characters, none of []:*?/\ , not empty, and not
// one of `taken` (compared without case; " (2)", " (3)" … are appended).
QString sheetName(const QString &wanted, const QStringList &taken);

} // namespace telvanta::reports
