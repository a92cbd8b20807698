#pragma once

#include "online/inquiry.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace telvanta::online {

class PageView;

// Frmxj "网上询价": the service's price pages of materials asked by code, name or class. The
// main window's findjg builds the question (from the budget grid's selection when no text is
// given) and shows the page here.
class Frmxj : public QWidget
{
    Q_OBJECT
public:
    // find: the main window's findjg(mode, text).
    Frmxj(const ServiceSettings &settings, std::function<void(InquiryMode, QString)> find,
          QWidget *parent = nullptr);

    InquiryMode mode() const;
    void setMode(InquiryMode mode);
    // Shows the page of a question.
    void show(const QUrl &url);
    PageView *page() const { return m_page; }
    QComboBox *searchBox() const { return m_search; }
    QRadioButton *modeButton(InquiryMode mode) const;

private:
    void search();

    std::function<void(InquiryMode, QString)> m_find;
    QRadioButton *m_modes[3];
    QComboBox *m_search;
    QPushButton *m_back;
    QPushButton *m_forward;
    PageView *m_page;
    bool m_searchPending = false;
};

// Frmline "在线服务": a page window of the service (support pages).
class Frmline : public QWidget
{
    Q_OBJECT
public:
    explicit Frmline(const ServiceSettings &settings, QWidget *parent = nullptr);
    void open(const QUrl &url);
    PageView *page() const { return m_page; }

private:
    PageView *m_page;
};

} // namespace telvanta::online
