#pragma once

#include "budget/view_keys.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace telvanta::app {

// The page of the user manual (帮助/NAME.html, with an anchor where the page has one per view)
// that explains `window`, found from the widget outwards by the windows' object names: the
// settings dialog, the quick wizard, the project tree, the report pane, the quantity dialog, the
// budget window (its view group, from `curview`); the manual's first page for anything else.
// `fileOpen` tells an empty main window (getting started) from one showing a file.
QString helpPageFor(const QWidget *widget, budget::View curview, bool fileOpen);

// F1 anywhere in the program, a modal dialog included: `open` is called with the active window.
class HelpKey : public QObject
{
    Q_OBJECT
public:
    explicit HelpKey(std::function<void(QWidget *active)> open, QObject *parent = nullptr)
        : QObject(parent)
        , m_open(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(QWidget *)> m_open;
};

} // namespace telvanta::app
