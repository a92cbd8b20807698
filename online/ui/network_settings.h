#pragma once

#include "online/service.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace telvanta::online {

// "网络设置": the preferences of the online services: the scheme (https where the service
// offers it), the time a request may go without an answer, and an HTTP proxy. OK stores them
// for this user; the next request uses them.
class NetworkSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    NetworkSettingsDialog(const ServiceSettings &settings, QWidget *parent = nullptr);
    // The settings as the dialog shows them.
    ServiceSettings settings() const;

private:
    ServiceSettings m_settings;
    QComboBox *m_scheme;
    QSpinBox *m_timeout;
    QLineEdit *m_proxyHost;
    QSpinBox *m_proxyPort;
};

} // namespace telvanta::online
