#include "gui/program/Startup.h"

#include "core/Messages.h"
#include "core/catalogue/CatalogueUrl.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/catalogue/RunCataloguing.h"
#include "core/sim/PtyHost.h"
#include "gui/app/AppContext.h"
#include "gui/app/Dialogs.h"
#include "gui/app/SpreadsheetStarts.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/OpeningScreen.h"
#include "sheet/CalcSpreadsheet.h"
#include "sheet/SheetThread.h"

#include <QApplication>
#include <QPointer>

#include <chrono>
#include <cstdlib>
#include <future>

namespace {

// The instrument thread finishes its last jobs (ClosePort among them) before the process
// ends. A job that cannot finish, held by an instrument that stopped answering, must not
// keep the process alive: after a while the process ends without it.
void finishInstrumentJobs(InstrumentThread &instrument, int exitCode)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    instrument.submit([done](InstrumentContext &c) {
        c.close();
        done->set_value();
    });
    instrument.abortRead();
    if (finished.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        std::_Exit(exitCode);
}

// Every run in the catalogue of runs that the "Catalogue" setting names (the local file by
// default; a setting that may not be used is said, and the local file takes the runs).
std::unique_ptr<RunCataloguing> catalogueEveryRun(AppContext &ctx)
{
    CatalogueChoice choice = catalogueFromSetting(ctx.store->getCatalogue(), ctx.store->fileName());
    if (!choice.problem.isEmpty()) {
        Dialogs::message(nullptr, QString::fromLatin1(Msg::AppTitle),
                         QStringLiteral("The \"Catalogue\" setting cannot be used: %1. Runs are "
                                        "recorded in the local catalogue %2.")
                             .arg(choice.problem, RunCatalogue::defaultPath()),
                         Dialogs::Icon::Exclamation);
        choice = {};
    }
    QPointer<AppContext> context(&ctx);
    return std::make_unique<RunCataloguing>(choice.location, choice.password,
                                            [context](const QString &message) {
                                                QMetaObject::invokeMethod(
                                                    context,
                                                    [context, message] {
                                                        if (context)
                                                            emit context->catalogueProblem(message);
                                                    },
                                                    Qt::QueuedConnection);
                                            });
}

} // namespace

int runProgram(QApplication &app, const StartupOptions &options)
{
    // The program ends when the main window unloads or the opening screen says so, not when
    // the last window happens to close.
    app.setQuitOnLastWindowClosed(false);

    ConfigStore store;
    store.checkVersion();
    InstrumentThread instrument;
    AppContext ctx;
    ctx.store = &store;
    ctx.instrument = &instrument;
    // LibreOffice Calc: attached (or started) only when a run first writes to a worksheet.
    auto calc = std::make_shared<CalcSpreadsheet>();
    relaySpreadsheetStarts(*calc, ctx);
    ctx.sheetThread = std::make_shared<SheetThread>(calc);
    ctx.selection = store.loadParamSelection();
    ctx.windows.build();
    const std::unique_ptr<RunCataloguing> cataloguing = catalogueEveryRun(ctx);

    std::unique_ptr<PtyHost> simulator;
    if (options.simulate) {
        simulator = std::make_unique<PtyHost>(options.sim);
        if (!simulator->start()) {
            Dialogs::message(nullptr, QString::fromLatin1(Msg::AppTitle),
                             QString::fromLatin1(Msg::SimulatorNotStarted), Dialogs::Icon::Stop);
            return 1;
        }
    }

    int exitCode = 0;
    {
        OpeningScreen opening(ctx);
        if (simulator)
            opening.setSimulatedDevice(simulator->devicePath());
        if (!opening.showForm(false)) {
            finishInstrumentJobs(instrument, opening.exitCode());
            return opening.exitCode();
        }
    }
    {
        MainWindow main(ctx);
        QObject::connect(&main, &MainWindow::programEnded, &app,
                         [&app](int code) { app.exit(code); });
        main.show();
        exitCode = app.exec();
    }
    finishInstrumentJobs(instrument, exitCode);
    return exitCode;
}
