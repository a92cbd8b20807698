#pragma once

#include "budget/list_model.h"

#include <QList>
#include <QString>

class QTableView;
class QWidget;

namespace telvanta::budget {

// The layout of one column of a browser list: width in twips (-1 the default), alignment
// ("left", "center", "right" or "" for the default) and display pattern.
struct ListColumn
{
    int twips = -1;
    Qt::Alignment align = {};
    QString format;
    bool hidden = false;
};

// A list of the library bar: a table view over a ListModel, one row per record.
QTableView *makeListGrid(QWidget *parent, const QString &objectName);
// The list model of a grid that makeListGrid made.
ListModel *listModel(QTableView *view);
// Shows the rows read into the list's model; false when the read failed (the list then keeps
// what it showed).
bool fillList(ListModel *model, const Result<ListRows> &rows);
// Applies column widths, alignment and patterns; the header is centred.
void layoutList(QTableView *view, const QList<ListColumn> &columns);

} // namespace telvanta::budget
