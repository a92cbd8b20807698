#pragma once

#include "store/program_folder.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QTableView;
class QTableWidget;

namespace telvanta {
class Prompt;
}
namespace telvanta::store {
class Database;
}

namespace telvanta::library {

class PriceFile;
class PriceListModel;

// Frmjgwj: the price file window ("价格文件-" + path), a child window of the main window. The
// left grid lists the library's materials with their library price beside the market price of
// the open price file (bold where they differ); only 市场单价 is edited, and text that is no
// price is refused with the old price kept. The right grid edits the price entries (jgsy) of the
// current material, the box "编制依据:" the file's basis text. "另存为价格文件" writes a copy that
// keeps only the prices that differ from the library's; "导入Excel价格文件" hands the open file to
// the workbook import the main window gives.
class Frmjgwj : public QWidget
{
    Q_OBJECT

public:
    Frmjgwj(store::Database &library, Prompt &prompt, store::ProgramFolder folder,
            QWidget *parent = nullptr);
    ~Frmjgwj() override;

    // loadjgwj: opens `file` (all: every library material listed, else only those whose market
    // price differs). False, with the reason told, when the library is not installed or the file
    // is no price file; a file open before stays open then.
    bool loadjgwj(const QString &file, bool all);
    // showprices: fills the price grid again from the open file.
    void showprices(bool all);
    bool showsAll() const;
    // The tools: butopen, "显示所有价格" (butall), butcr, butsc, find, butdc, butdr.
    void openFile();
    void toggleAll();
    void addNote();
    void removeNote();
    void find(const QString &text);
    void saveCopy();
    void importPrices();

    // What "导入Excel价格文件" runs on the open price file; the grid is filled again after it.
    using Importer = std::function<void(PriceFile &file, QWidget *parent)>;
    void setImporter(Importer importer);

    QString path() const;
    PriceFile *priceFile() const { return m_file.get(); }
    QTableView *priceGrid() const { return m_grid; }
    PriceListModel *priceModel() const { return m_model; }
    QTableWidget *noteGrid() const { return m_notes; }
    QLineEdit *basisBox() const { return m_basis; }
    QComboBox *searchBox() const { return m_search; }
    QAction *tool(const QString &name) const;

Q_SIGNALS:
    // Status-bar text.
    void message(const QString &text);

private:
    // The material of the price grid's current row; "" when there is none.
    QString currentCode() const;
    // The right grid: the price entries of the current material.
    void showNotes();
    void noteEdited(int row, int column);
    void storeBasis();

    store::Database &m_library;
    Prompt &m_prompt;
    store::ProgramFolder m_folder;
    std::unique_ptr<PriceFile> m_file;
    PriceListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QTableWidget *m_notes = nullptr;
    QLineEdit *m_basis = nullptr;
    QComboBox *m_search = nullptr;
    Importer m_importer;
    bool m_fillingNotes = false;
};

} // namespace telvanta::library
