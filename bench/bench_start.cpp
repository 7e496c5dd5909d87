// Window start benchmark: talvo-lcr from its start until its opening screen is mapped on an X
// server of the benchmark's own (Xvfb), beside a bare Qt dialog program (this benchmark run
// as "--bare-dialog": a dialog with a label and a button), alternating over rounds; each
// process is ended once its window is mapped. Goal: at most 1.5 times the bare dialog's time.
//
// Usage: bench_start [ROUNDS [PROGRAM]]   (default 11 rounds of build/bin/talvo-lcr)

#include "BareRoundTrips.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <sys/prctl.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int bareDialog(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A bare Qt dialog")));
    layout->addWidget(new QPushButton(QStringLiteral("OK")));
    dialog.show();
    return app.exec();
}

[[noreturn]] void fail(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    std::exit(1);
}

// The time from the start of `program` until it maps its first top-level window, in
// seconds; the process is ended then. Its home and XDG folders are the benchmark's own, shared
// by every run (as a user's are: the font cache made by the first run is there for the next).
double timeToWindow(xcb_connection_t *x, const QString &program, const QStringList &arguments)
{
    static QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    double seconds = 0;
    while (seconds == 0) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(x),
                                                                         &std::free);
        if (!event)
            fail("the X server went away");
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
            seconds = clock.nsecsElapsed() / 1e9;
    }
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished();
    // Unmaps and destroys of the ended window are not the next program's.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    while (xcb_generic_event_t *late = xcb_poll_for_event(x))
        std::free(late);
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare-dialog")
        return bareDialog(argc, argv);
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(TALVO_LCR);

    // Xvfb picks a free display and names it on its output once it takes clients.
    QProcess xvfb;
    xvfb.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    xvfb.start(QStringLiteral("Xvfb"),
               {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    QByteArray display;
    while (!display.endsWith('\n') && xvfb.waitForReadyRead(30000))
        display += xvfb.readAllStandardOutput();
    if (display.trimmed().isEmpty())
        fail("Xvfb did not start (package xvfb)");
    display = ':' + display.trimmed();
    qputenv("DISPLAY", display);

    xcb_connection_t *x = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(x))
        fail("cannot connect to Xvfb");
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> programTimes;
    std::vector<double> bareTimes;
    // One unmeasured run of each first: the files they load are then in the page cache.
    timeToWindow(x, self, {"--bare-dialog"});
    timeToWindow(x, program, {});
    for (int round = 0; round < rounds; ++round) {
        bareTimes.push_back(timeToWindow(x, self, {"--bare-dialog"}));
        programTimes.push_back(timeToWindow(x, program, {}));
    }
    const double bare = median(bareTimes);
    const double window = median(programTimes);
    std::printf(
        "talvo-lcr until its opening screen is mapped: %.0f ms; a bare Qt dialog program: "
        "%.0f ms (medians of %d); %.2f times\n",
        window * 1000, bare * 1000, rounds, window / bare);
    xcb_disconnect(x);
    xvfb.terminate();
    xvfb.waitForFinished(10000);
    return 0;
}
