#include "app/ui/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace telvanta::app {

using namespace Qt::StringLiterals;

QString helpPageFor(const QWidget *widget, budget::View curview, bool fileOpen)
{
    const budget::ViewGroup viewGroup = budget::groupOf(curview);
    const QString group = budget::groupKey(viewGroup);
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (name == u"Frmset"_s)
            return u"settings.html"_s;
        if (name == u"Frmxd"_s || name == u"Frmnewmc"_s)
            return u"wizard.html"_s;
        if (name == u"Frmtree"_s || name == u"Frmnewgc"_s)
            return u"project_tree.html"_s;
        if (name == u"frmbbsj"_s)
            return u"reports.html#frmbbsj"_s;
        if (name == u"Frmview"_s || name == u"Frmnew"_s)
            return u"reports.html"_s;
        if (name == u"Frmhs"_s)
            return u"budget_window.html#but3"_s;
        if (name == u"Frmys"_s)
            return viewGroup == budget::ViewGroup::Reports ? u"reports.html"_s
                                                           : u"budget_window.html#"_s + group;
        if (name == u"MDIForm1"_s)
            return fileOpen ? u"budget_window.html#"_s + group : u"getting_started.html"_s;
    }
    return u"index.html"_s;
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1
        && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
        // The widget the key went to tells the page (the one with the focus); else the active
        // window.
        QWidget *active = qobject_cast<QWidget *>(watched);
        if (!active)
            active = QApplication::focusWidget();
        if (!active)
            active = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                       : QApplication::activeWindow();
        m_open(active);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace telvanta::app
