#pragma once

#include "store/program_folder.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;
class QTabWidget;

namespace telvanta {
class Prompt;
}

namespace telvanta::library {

// Frmnewjg: the price file wizard ("价格文件向导"). It lists the price files of a folder
// (价格文件 at first, another through "浏览(&F)"); tab 1 makes a new price file as a copy of the
// selected one under the name typed in "文件名称:", tab 2 opens the selected one. Either way the
// wizard hides and hands the file to `opened` (the main window shows it in the price file
// window). A copy is never made onto the file it copies.
class Frmnewjg : public QDialog
{
    Q_OBJECT

public:
    using Opened = std::function<void(const QString &path)>;

    Frmnewjg(Prompt &prompt, store::ProgramFolder folder, Opened opened, QWidget *parent = nullptr);

    // listjgwj: lists the price files of `folder` and shows the folder in the path box.
    void listjgwj(const QString &folder);
    // "浏览(&F)": the folder of a chosen price file is listed instead.
    void browse();
    // OK: tab 1 creates, tab 2 opens. False when something was missing or refused.
    bool createFile();
    bool openSelected();

    QString folder() const;
    QTabWidget *tabs() const { return m_tabs; }
    QListWidget *newList() const { return m_newList; }
    QListWidget *openList() const { return m_openList; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *basisBox() const { return m_basis; }

private:
    void confirm();
    void finish(const QString &path);

    Prompt &m_prompt;
    store::ProgramFolder m_folder;
    Opened m_opened;
    QLineEdit *m_path = nullptr;
    QTabWidget *m_tabs = nullptr;
    QListWidget *m_newList = nullptr;
    QListWidget *m_openList = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_basis = nullptr;
};

} // namespace telvanta::library
