#pragma once

#include "store/database.h"
#include "store/edition.h"
#include "store/program_folder.h"

#include <QString>

namespace telvanta::store {

// The process-wide state: the library edition and lists derived at start-up, the user's
// defaults, and the three connections. One object owned by the application and handed to the
// code that needs it.
class ProcessState
{
public:
    explicit ProcessState(ProgramFolder folder);

    const ProgramFolder &folder() const { return m_folder; }

    Edition libedition = Edition::Current; // the library's fee standard
    QString unitlist;                      // every unit of list_dw, each followed by "|"
    QString rownumbers;                    // "1" to "500", each followed by a carriage return
    QString apptitle;                      // application title from the branding file
    QString unitName; // unit name from the branding file: replaces 施工单位 and 编制单位 on reports
    QString defbuilder;  // default construction unit (settings row 施工单位)
    QString defcompiler; // default compiler (settings row 编制人)
    QString backcolor;   // decimal text of the user's background colour; "" = none chosen

    Database libconn{FileKind::Library};  // library database, open for the whole run
    Database projconn{FileKind::Project}; // the open project file's working path
    Database sysconn{FileKind::Settings}; // settings file qvsd.sys

private:
    ProgramFolder m_folder;
};

} // namespace telvanta::store
