#pragma once

#include "store/program_folder.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;

namespace telvanta {
class Prompt;
}

namespace telvanta::library {

// Frmjg: the information price window ("选择材料信息价"). It lists the price files of a folder
// (价格文件 at first, leaving out the price library's own files, another folder through
// "浏览(&F)"); OK hands the selected file to `apply` (applyjg: the main window writes its prices
// into the single project shown) and hides the window.
class Frmjg : public QDialog
{
    Q_OBJECT

public:
    using Apply = std::function<void(const QString &file)>;

    Frmjg(Prompt &prompt, store::ProgramFolder folder, Apply apply, QWidget *parent = nullptr);

    void listjgwj(const QString &folder);
    void browse();
    // OK: the selected file applied when it exists; the window hides.
    void confirm();

    QString folder() const;
    QListWidget *fileList() const { return m_list; }

private:
    Prompt &m_prompt;
    store::ProgramFolder m_folder;
    Apply m_apply;
    QLineEdit *m_path = nullptr;
    QListWidget *m_list = nullptr;
};

} // namespace telvanta::library
