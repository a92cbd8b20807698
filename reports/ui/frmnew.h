#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace telvanta {
class Prompt;
}

namespace telvanta::reports {

// Frmnew: the report properties dialog, "新建报表" (a new entry) or "报表属性" (the selected
// entry): 名称, 报表模板 (the template files of 报表文件 as full paths, or one chosen with "..."),
// 备注. OK refuses an empty name or template; `confirm` then does the work and keeps the dialog
// open when it gives false.
class Frmnew : public QDialog
{
    Q_OBJECT
public:
    using Confirm = std::function<bool(Frmnew &)>;
    // folder: the program folder's 报表文件.
    Frmnew(Prompt &prompt, const QString &caption, const QString &folder, Confirm confirm = {},
           QWidget *parent = nullptr);

    void setValues(const QString &name, const QString &path, const QString &note);
    QString name() const;
    QString path() const;
    QString note() const;
    // "...": chooses a template file ("打开报表文件").
    void chooseTemplate();
    void accept() override;

    QComboBox *templateBox() const { return m_path; }

private:
    Prompt &m_prompt;
    QString m_folder;
    Confirm m_confirm;
    QLineEdit *m_name;
    QComboBox *m_path;
    QToolButton *m_browse;
    QPlainTextEdit *m_note;
};

} // namespace telvanta::reports
