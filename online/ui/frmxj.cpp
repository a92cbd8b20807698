/*
 * Two service page windows. Frmxj places a strip of three mode buttons, an editable search box,
 * back, forward and stop above a PageView, and it hands every question to the find callback, which
 * is expected to call show with the resulting URL. Frmline is a bare PageView window. Frmxj's
 * history buttons follow the page's historyChanged signal.
 */
#include "online/ui/frmxj.h"

#include "online/ui/page_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace telvanta::online {

using namespace Qt::StringLiterals;

Frmxj::Frmxj(const ServiceSettings &settings, std::function<void(InquiryMode, QString)> find,
             QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_find(std::move(find))
    , m_search(new QComboBox(this))
    , m_back(new QPushButton(u"<<向前"_s, this))
    , m_forward(new QPushButton(u"后退>>"_s, this))
    , m_page(new PageView(settings, this))
{
    setObjectName(u"Frmxj"_s);
    setWindowTitle(u"网上询价"_s);
    auto *strip = new QHBoxLayout;
    const QString captions[3] = {u"按材料编码"_s, u"材料名称"_s, u"材料类别"_s};
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(captions[i], this);
        m_modes[i]->setObjectName(u"mode%1"_s.arg(i));
        strip->addWidget(m_modes[i]);
        // Picking a mode asks at once with empty text, leaving the callback to choose the
        // question.
        connect(m_modes[i], &QRadioButton::clicked, this,
                [this, i] { m_find(InquiryMode(i), QString()); });
    }
    m_modes[0]->setChecked(true);
    m_search->setObjectName(u"search"_s);
    m_search->setEditable(true);
    m_search->setInsertPolicy(QComboBox::NoInsert);
    m_search->setMinimumWidth(200);
    strip->addWidget(m_search, 1);
    m_back->setObjectName(u"back"_s);
    m_forward->setObjectName(u"forward"_s);
    strip->addWidget(m_back);
    strip->addWidget(m_forward);
    auto *stop = new QPushButton(u"停止"_s, this);
    stop->setObjectName(u"stop"_s);
    stop->setToolTip(u"停止打开当前页面"_s);
    strip->addWidget(stop);
    connect(stop, &QPushButton::clicked, m_page, &PageView::stop);
    // Enter in the box or a choice from its list; both may come for one Enter, so the search
    // runs once, after them.
    const auto searchSoon = [this] {
        // The flag stays set until the queued zero-delay call runs, so a second signal in the same
        // pass queues nothing.
        if (m_searchPending)
            return;
        m_searchPending = true;
        QTimer::singleShot(0, this, [this] {
            m_searchPending = false;
            search();
        });
    };
    connect(m_search->lineEdit(), &QLineEdit::returnPressed, this, searchSoon);
    connect(m_search, &QComboBox::textActivated, this, searchSoon);
    connect(m_back, &QPushButton::clicked, m_page, &PageView::back);
    connect(m_forward, &QPushButton::clicked, m_page, &PageView::forward);
    auto history = [this] {
        m_back->setEnabled(m_page->canGoBack());
        m_forward->setEnabled(m_page->canGoForward());
    };
    connect(m_page, &PageView::historyChanged, this, history);
    // Runs once now so both buttons start out matching the page's empty history.
    history();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(m_page, 1);
    resize(760, 520);
}

InquiryMode Frmxj::mode() const
{
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->isChecked())
            return InquiryMode(i);
    // Falls back to Code when no button is checked.
    return InquiryMode::Code;
}

void Frmxj::setMode(InquiryMode mode)
{
    // The enum's value indexes m_modes, so it must lie in 0..2.
    m_modes[int(mode)]->setChecked(true);
}

QRadioButton *Frmxj::modeButton(InquiryMode mode) const
{
    return m_modes[int(mode)];
}

void Frmxj::show(const QUrl &url)
{
    m_page->load(url);
    QWidget::show();
    raise();
}

void Frmxj::search()
{
    const QString text = m_search->currentText().trimmed();
    if (text.isEmpty())
        return;
    // The box itself never inserts entries (NoInsert), so each new question is added here once and
    // repeats are not duplicated.
    if (m_search->findText(text) < 0)
        m_search->addItem(text);
    m_find(mode(), text);
}

Frmline::Frmline(const ServiceSettings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_page(new PageView(settings, this))
{
    setObjectName(u"Frmline"_s);
    setWindowTitle(u"在线服务"_s);
    auto *layout = new QVBoxLayout(this);
    // No margins, so the page fills the window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    resize(760, 560);
}

void Frmline::open(const QUrl &url)
{
    m_page->load(url);
    // Loading starts before the window appears, and raise brings an already open window to the
    // front.
    show();
    raise();
}

} // namespace telvanta::online
