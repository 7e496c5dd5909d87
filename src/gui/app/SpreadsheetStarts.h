#pragma once

#include "gui/app/AppContext.h"
#include "sheet/Spreadsheet.h"

#include <QPointer>

#include <functional>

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

// For a worksheet that started the spreadsheet program: the program's window took the focus,
// so the main window asks for it back (called on the spreadsheet thread).
inline std::function<void()> refocusMainWhenStarted(AppContext &ctx)
{
    QPointer<AppContext> context(&ctx);
    return [context] {
        QMetaObject::invokeMethod(
            context, [context] { emit context->mainFocusRequested(); }, Qt::QueuedConnection);
    };
}
