#pragma once

#include "gui/app/AppContext.h"
#include "sheet/Spreadsheet.h"

#include <QPointer>

// The spreadsheet program's start, announced on the spreadsheet thread, reaches the windows
// as AppContext::spreadsheetStarting on the window thread.
inline void relaySpreadsheetStarts(Spreadsheet &sheet, AppContext &ctx)
{
    QPointer<AppContext> context(&ctx);
    sheet.setStartingNotice([context](bool starting) {
        QMetaObject::invokeMethod(
            context, [context, starting] { emit context->spreadsheetStarting(starting); },
            Qt::QueuedConnection);
    });
}
