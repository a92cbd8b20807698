#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace telvanta::reports {

// Frmnew: the properties of a report entry: its name, its template file in 报表文件 and a remark.
class Frmnew : public QDialog
{
    Q_OBJECT
public:
    Frmnew(const QString &caption, const QStringList &files, QWidget *parent = nullptr);

    void setValues(const QString &name, const QString &path, const QString &note);
    QString name() const;
    QString path() const;
    QString note() const;

private:
    QLineEdit *m_name;
    QComboBox *m_path;
    QLineEdit *m_note;
};

} // namespace telvanta::reports
