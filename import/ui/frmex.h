#pragma once

#include "base/prompt.h"
#include "import/data_import.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace telvanta::store {
class Database;
}

namespace telvanta::imports {

// "导入Excel、dbf、mdb数据->表格" (miFyy): a sheet of a workbook or a table of a database file in a
// grid whose first row ("设置", yellow) says which field each column holds; the rows go into 表三甲
// or 表四主材 of the single project shown. Every data row is marked with what the import will do
// with it (✓ imported, ✗ skipped, the reason as its tip); the import runs with a progress bar whose
// 取消 stops it and leaves the file as it was.
class Frmex : public QDialog, private Progress
{
    Q_OBJECT

public:
    // How the window's import is run: the main window makes it one step of the budget window's
    // undo. By default importRows runs on the document.
    using Importer = std::function<Result<ImportOutcome>(const SourceTable &, const ImportRequest &,
                                                         Progress &)>;

    Frmex(budget::BudgetDocument &doc, Prompt &prompt, store::Database *sysconn,
          QWidget *parent = nullptr);

    void setImporter(Importer importer) { m_importer = std::move(importer); }

    // "打开": the file dialog "导入外部数据", then the file's first sheet or table. False when the
    // person cancelled or the file could not be read (said why).
    bool chooseSource();
    // Reads the file at `path` and shows its first sheet or table; false (said why) when it cannot.
    bool openSource(const QString &path);
    // Shows sheet or table `index` of the "数据源" list.
    void showTable(int index);
    // OK: the import of the rows with the mapping; the window closes when it ran.
    void runImport();

    // The mapping row's field of source column `column` (0-based).
    QString mappingOf(int column) const;
    void setMapping(int column, const QString &field);
    QStringList mapping() const;
    ImportRequest request() const;
    const SourceTable &table() const { return m_table; }
    const std::optional<ImportOutcome> &outcome() const { return m_outcome; }

    QTableWidget *grid() const { return m_grid; }
    QComboBox *sourceList() const { return m_sources; }
    QComboBox *mappingCombo(int column) const;
    QRadioButton *quotaTarget() const { return m_toQuotas; }
    QRadioButton *materialTarget() const { return m_toMaterials; }
    QCheckBox *selectedOnly() const { return m_selectedOnly; }
    QCheckBox *numberedOnly() const { return m_numberedOnly; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *openButton() const { return m_open; }
    QLineEdit *pathBox() const { return m_path; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *summary() const { return m_summary; }

    // Esc or closing the window while the import runs stops it (the file stays as it was).
    void reject() override;

private:
    ImportTarget target() const;
    void fillMappingRow();
    void refreshPreview();
    void cancelPressed();

    // Progress of the running import: the bar, and 取消.
    void setRange(int minimum, int maximum) override;
    void setValue(int value) override;
    bool isCanceled() const override { return m_cancelRequested; }

    budget::BudgetDocument &m_doc;
    Prompt &m_prompt;
    store::Database *m_sysconn;
    Importer m_importer;
    QString m_file;
    SourceTable m_table;
    std::optional<ImportOutcome> m_outcome;
    bool m_running = false;
    bool m_cancelRequested = false;

    QPushButton *m_open = nullptr;
    QLineEdit *m_path = nullptr;
    QComboBox *m_sources = nullptr;
    QRadioButton *m_toQuotas = nullptr;
    QRadioButton *m_toMaterials = nullptr;
    QCheckBox *m_selectedOnly = nullptr;
    QCheckBox *m_numberedOnly = nullptr;
    QTableWidget *m_grid = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace telvanta::imports
