#pragma once

#include "base/workbook.h"

#include <QHash>
#include <QString>

namespace telvanta::reports {

struct ReportDocument;

// A generated report as a sheet that looks like its printed form: the title, the header lines,
// the column headings with their merged cells and the row of column numbers, every detail row
// with borders (figures as numbers in the column's format, "0.00"), the footer lines; the
// template's column widths, its paper (A4 for a custom one) and orientation, fitted to the page width, the title and
// headings repeated on every printed page. A template of two blocks puts each page's two
// blocks side by side, page under page. `parameters` fill the texts of the bands (the first
// page's when empty).
Sheet reportSheet(const ReportDocument &doc, const QString &name,
                  const QHash<QString, QString> &parameters = {});

// The style every form cell starts from: the report font "宋体" at `size` points.
CellStyle formStyle(double size = 9);

} // namespace telvanta::reports
