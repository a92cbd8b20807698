#pragma once

#include "online/price_download.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace telvanta {
class Prompt;
}

namespace telvanta::online {

// Frmdown "在线下载价格文件": the price files the service offers, ticked and downloaded into
// 价格文件. A file already there is replaced only after asking; a download that is no price
// file replaces nothing. The report says what came and, apart, what failed.
class Frmdown : public QDialog
{
    Q_OBJECT
public:
    Frmdown(const ServiceSettings &settings, Prompt &prompt, const QString &priceFolder,
            QWidget *parent = nullptr);

    // Fetches the list; false (after the message) when the service cannot be reached.
    bool loadList();
    QListWidget *list() const { return m_list; }
    QPushButton *confirmButton() const { return m_ok; }
    // Downloads the ticked entries; the report ("" when nothing was ticked).
    QString downloadTicked();

Q_SIGNALS:
    // The report of a finished download, for the notice window.
    void downloaded(const QString &report);

private:
    ServiceSettings m_settings;
    Prompt &m_prompt;
    QString m_folder;
    PriceListing m_listing;
    QLineEdit *m_description;
    QListWidget *m_list;
    QPushButton *m_ok;
};

} // namespace telvanta::online
