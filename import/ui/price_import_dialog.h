#pragma once

#include "import/price_import.h"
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
namespace telvanta::library {
class PriceFile;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::imports {

// "导入Excel价格文件": the market prices of a workbook sheet taken into the open price file. The
// file (asked through the prompt), the sheet, the mapping grid (which column feeds 材料编号, 名称,
// 规格程式, 单位 and 单价, suggested from the headers) and the preview grid, each row with what
// the import does with it (更新, 无变化, 未匹配, 跳过) and the material it matched. 导入 writes the
// prices as one unit and closes the dialog with the report; 取消 writes nothing.
class PriceImportDialog : public QDialog
{
    Q_OBJECT

public:
    PriceImportDialog(store::Database &library, library::PriceFile &file, Prompt &prompt,
                      store::ProgramFolder folder, QWidget *parent = nullptr);

    void chooseFile();
    // Reads a workbook's sheets; false (and said why) when it is none.
    bool openFile(const QString &path);
    void runImport();

    QComboBox *sheetCombo() const { return m_sheet; }
    // The combo of the mapping grid for `field`.
    QComboBox *mappingCombo(const QString &field) const;
    QTableWidget *previewGrid() const { return m_preview; }
    QPushButton *importButton() const { return m_import; }
    QLabel *summary() const { return m_summary; }
    const std::optional<PriceImportReport> &report() const { return m_report; }

private:
    void readSheet();
    void refreshPreview();
    library::ColumnMapping mapping() const;

    store::Database &m_library;
    library::PriceFile &m_file;
    Prompt &m_prompt;
    store::ProgramFolder m_folder;
    QString m_path;
    SourceTable m_table;
    bool m_filling = false;
    QLineEdit *m_fileBox = nullptr;
    QComboBox *m_sheet = nullptr;
    QTableWidget *m_mapping = nullptr;
    QTableWidget *m_preview = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_import = nullptr;
    std::optional<PriceImportReport> m_report;
};

} // namespace telvanta::imports
