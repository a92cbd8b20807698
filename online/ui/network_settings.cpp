/*
 * Dialog that edits the user's online-service preferences. It works on a copy of ServiceSettings,
 * shows the host read-only, and lets the scheme, timeout and proxy be changed. OK saves the edited
 * copy through ServiceSettings::save and then accepts.
 */
#include "online/ui/network_settings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace telvanta::online {

using namespace Qt::StringLiterals;

NetworkSettingsDialog::NetworkSettingsDialog(const ServiceSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_scheme(new QComboBox(this))
    , m_timeout(new QSpinBox(this))
    , m_proxyHost(new QLineEdit(settings.proxyHost, this))
    , m_proxyPort(new QSpinBox(this))
{
    setObjectName(u"NetworkSettings"_s);
    setWindowTitle(u"网络设置"_s);
    m_scheme->setObjectName(u"scheme"_s);
    // Only https and http are offered, the two schemes that ServiceSettings::load accepts.
    m_scheme->addItems({u"https"_s, u"http"_s});
    m_scheme->setCurrentText(settings.scheme);
    m_timeout->setObjectName(u"timeout"_s);
    // These ranges match the clamps in ServiceSettings::load: 1..600 seconds here and ports
    // 0..65535 below.
    m_timeout->setRange(1, 600);
    m_timeout->setSuffix(u" 秒"_s);
    m_timeout->setValue(settings.timeoutSeconds);
    m_proxyHost->setObjectName(u"proxyHost"_s);
    m_proxyHost->setPlaceholderText(u"不使用代理"_s);
    m_proxyPort->setObjectName(u"proxyPort"_s);
    m_proxyPort->setRange(0, 65535);
    m_proxyPort->setValue(settings.proxyPort);
    auto *form = new QFormLayout(this);
    form->addRow(u"服务器"_s, new QLineEdit(settings.host, this));
    // The host row is shown disabled, and settings() takes the host from the copy, so the host
    // never changes here.
    form->itemAt(form->rowCount() - 1, QFormLayout::FieldRole)->widget()->setEnabled(false);
    form->addRow(u"协议"_s, m_scheme);
    form->addRow(u"无响应超时"_s, m_timeout);
    form->addRow(u"代理服务器"_s, m_proxyHost);
    form->addRow(u"代理端口"_s, m_proxyPort);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Saved before accept, so anything reading the preferences after the dialog closes sees
        // the new values.
        this->settings().save();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

ServiceSettings NetworkSettingsDialog::settings() const
{
    // Starting from the copy keeps the host, and the proxy host is trimmed just as load trims it.
    ServiceSettings s = m_settings;
    s.scheme = m_scheme->currentText();
    s.timeoutSeconds = m_timeout->value();
    s.proxyHost = m_proxyHost->text().trimmed();
    s.proxyPort = m_proxyPort->value();
    return s;
}

} // namespace telvanta::online
