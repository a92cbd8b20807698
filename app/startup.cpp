#include "app/startup.h"

#include "base/logging.h"
#include "store/database.h"
#include "store/library_queries.h"
#include "store/process_state.h"

#include <QSqlQuery>

namespace telvanta::app {

using namespace Qt::StringLiterals;

store::Edition readEdition(store::Database &library)
{
    const Result<std::optional<QString>> name = store::libraryName(library);
    if (!name)
        return store::Edition::Broadcast;
    if (!name->has_value())
        return store::Edition::Earlier;
    return **name == u"广电定额"_s ? store::Edition::Broadcast : store::Edition::Current;
}

QString makeRowNumbers()
{
    QString text;
    text.reserve(500 * 4);
    for (int i = 1; i <= 500; ++i)
        text += QString::number(i) + u'\r';
    return text;
}

QString readUnitList(store::Database &library)
{
    QString list;
    QSqlQuery q = library.query(u"SELECT 单位 FROM list_dw ORDER BY rowid"_s);
    while (q.next())
        list += q.value(0).toString() + u'|';
    return list;
}

bool loadMain(store::ProcessState &state)
{
    if (!state.libconn.isOpen()) {
        if (Result<void> r = state.libconn.open(state.folder().libraryPath()); !r)
            qCWarning(lcApp) << "library not opened:" << r.error();
    }
    state.libedition = readEdition(state.libconn);
    state.rownumbers = makeRowNumbers();
    state.unitlist = readUnitList(state.libconn);
    return state.libconn.isOpen();
}

} // namespace telvanta::app
