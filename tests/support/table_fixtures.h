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
// stored as text; databases store the text after the "'" too). Fails the calling test
// (ADD_FAILURE) and returns false when it cannot.
//
// Xlsx through libxlsxwriter; Xls through tests/support/write_xls.py (python3-xlwt); Dbf a
// dBase III table through shapelib, character fields as wide as their widest value, language
// byte 0x7A and GBK text (the table is named by the file, so `name` is not stored; field names
// are cut to 10 bytes); Paradox a table of alpha fields through pxlib, code page 936 and GBK
// text; Jet a Jet 4 database through JetWriter (tests/support/jet_writer.h), text columns of 255
// characters.
bool writeTableFixture(imports::SourceKind kind, const QString &path, const QString &name,
                       const QStringList &columns, const QList<QStringList> &rows);

} // namespace telvanta::test
