#pragma once

#include "import/table_source.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace telvanta::test {

// Writes an outside table as a real file of `kind` at `path`, for the import tests: a workbook gets
// one sheet named `name` whose first row is `columns` followed by `rows`; a database gets one
// table `name` with the fields `columns` (text fields) holding `rows`. Cells that read as numbers
// are written as numbers in workbooks unless they begin with "'" (then the text after it is
// stored as text). Workbooks are .xlsx (libxlsxwriter) or .xls (tests/support/write_xls.py,
// python3-xlwt). Fails the calling test (ADD_FAILURE) and returns false when it cannot.
bool writeTableFixture(imports::SourceKind kind, const QString &path, const QString &name,
                       const QStringList &columns, const QList<QStringList> &rows);

} // namespace telvanta::test
