#pragma once

#include "base/workbook.h"
#include "library/quota_workbook_import.h"
#include "store/program_folder.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::library {

// "从工作簿导入定额": the quotas of a workbook taken into the quota library. The file (asked
// through the prompt), the sheets of quotas, materials and machines, the mapping grid (which
// column of the sheet feeds each field) and the preview grid, each row with what the import
// does with it (新增, 更新, 无变化, 拒绝 and why), coloured. 导入 stores everything as one unit
// and closes the dialog with the report; 取消 stores nothing.
class QuotaImportDialog : public QDialog
{
    Q_OBJECT

public:
    QuotaImportDialog(store::Database &library, Prompt &prompt, store::ProgramFolder folder,
                      QWidget *parent = nullptr);

    // 选择文件…: the file asked through the prompt, then read.
    void chooseFile();
    // Reads a workbook; false (and said why) when it is none.
    bool openFile(const QString &path);
    // 导入: stores the import; on success the dialog is accepted and report() holds it.
    void runImport();

    // The combo of the mapping grid for a field of a sheet; null when the grid has no such row.
    QComboBox *mappingCombo(ImportSheet sheet, const QString &field) const;
    QComboBox *sheetCombo(ImportSheet sheet) const;
    QTableWidget *mappingGrid() const { return m_mapping; }
    QTableWidget *previewGrid() const { return m_preview; }
    QPushButton *importButton() const { return m_import; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *summary() const { return m_summary; }
    const std::optional<QuotaImportPreview> &preview() const { return m_current; }
    const std::optional<QuotaImportPreview> &report() const { return m_report; }

private:
    void fillSheets();
    void fillMapping();
    void refreshPreview();
    QuotaImportSetup setup() const;

    store::Database &m_library;
    Prompt &m_prompt;
    store::ProgramFolder m_folder;
    Workbook m_book;
    bool m_filling = false;
    QLineEdit *m_file = nullptr;
    QComboBox *m_quotaSheet = nullptr;
    QComboBox *m_materialSheet = nullptr;
    QComboBox *m_machineSheet = nullptr;
    QTableWidget *m_mapping = nullptr;
    QTableWidget *m_preview = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_import = nullptr;
    QPushButton *m_cancel = nullptr;
    std::optional<QuotaImportPreview> m_current;
    std::optional<QuotaImportPreview> m_report;
};

} // namespace telvanta::library
