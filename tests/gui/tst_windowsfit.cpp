/*
 * Opens the program's windows on a simulated small screen and reports what an operator could not
 * see there. main writes a description of that screen and points Qt at it before the application
 * exists, so the sizes the tests read come from it. The helper functions return faults as text,
 * with an empty result meaning that the window fits, and the tests repeat them until the layout
 * settles or the wait runs out. Measurement windows are judged as sub-windows against the main
 * window's workspace, while dialogs and separate windows are judged against their own area and the
 * screen.
 */
#include "DialogAnswers.h"
#include "InstrumentRig.h"
#include "gui/app/RunReporter.h"
#include "gui/fit/FitCircuitDialog.h"
#include "gui/graph/GraphDialog.h"
#include "gui/graph/GraphWindow.h"
#include "gui/params/ParamDialog.h"
#include "gui/runs/RunsWindow.h"
#include "gui/settings/FreqSetDialog.h"
#include "gui/settings/LevelSetDialog.h"
#include "gui/settings/SetValueWindow.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/OpeningScreen.h"
#include "gui/sweep/AutoSetupDialog.h"
#include "gui/sweep/OptionDialog.h"
#include "gui/sweep/SweepWindow.h"
#include "plot/PlotCanvas.h"
#include "sheet/SpreadsheetProgram.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <memory>

// Every window on a 1024x768 screen: its frame on the screen and every control it shows inside
// what the operator sees of it (a measurement window and the graph: inside the workspace's
// visible part, without scroll bars).
namespace {

// The offscreen platform draws no title bar: the test screen is 1024x768 less the 24 pixels a
// window manager's title bar takes.
constexpr int ScreenWidth = 1024;
// The usable height comes to 744 pixels. main writes this constant into the screen description and
// screenIsTheSmallOne compares the real screen with it, so a change here reaches both.
constexpr int ScreenHeight = 768 - 24;

// The controls of `window` that show, by name (or class), whose rectangle is not inside
// `area` (a widget that holds `window`, or the window itself).
QStringList controlsOutside(QWidget *window, QWidget *area)
{
    // Three passes add to one list: rectangles outside the area, wrapped labels that are cut, and
    // tools without a visible button. The caller gets all the faults at once and not just the
    // first.
    QStringList outside;
    // The rectangle is in the area's own coordinates, starting at (0,0), so each control has to be
    // mapped into the same system before the two can be compared.
    const QRect visible = area->rect();
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    // findChildren leaves out the window itself. Adding it means that a sub-window's whole frame
    // is tested against the workspace. When area is the window, this entry lies inside by
    // definition.
    controls.prepend(window);
    for (QWidget *control : controls) {
        // Plain containers are passed over, since a layout widget may reach past the edge without
        // hiding anything the operator uses. A new kind of control needs a cast here, or its
        // position goes unchecked unless it derives from one of these classes.
        const bool isControl =
            qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control) ||
            qobject_cast<QLabel *>(control) || qobject_cast<QComboBox *>(control) ||
            qobject_cast<QAbstractScrollArea *>(control) || qobject_cast<QToolBar *>(control) ||
            qobject_cast<PlotCanvas *>(control) || control == window;
        // isVisibleTo asks whether the control would show if the window did, so pages and fields
        // hidden on purpose are not faults. Controls of zero size have nothing to cut off.
        if (!isControl || !control->isVisibleTo(window) || control->size().isEmpty())
            continue;
        // mapTo needs area to be an ancestor of the control or the control itself. In an area 800
        // pixels wide, a button at x 780 with width 40 ends at pixel 819, past the last pixel 799,
        // and is reported.
        const QRect placed(control->mapTo(area, QPoint(0, 0)), control->size());
        if (!visible.contains(placed))
            outside << QStringLiteral("%1 %2 at (%3,%4 %5x%6) outside %7x%8")
                           .arg(control->metaObject()->className(), control->objectName())
                           .arg(placed.x())
                           .arg(placed.y())
                           .arg(placed.width())
                           .arg(placed.height())
                           .arg(visible.width())
                           .arg(visible.height());
    }
    // A wrapped text shows all its lines (a pixel or two of a large font's leading aside).
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // The height the text needs at the present width is set against the height the label got.
        // With a line spacing of 16 the allowance is 16 / 4 = 4 pixels: 4 missing pixels pass, 5
        // are reported, and a whole missing line is far above the limit.
        if (label->wordWrap() && label->isVisibleTo(window) &&
            label->heightForWidth(label->width()) - label->height() >
                label->fontMetrics().lineSpacing() / 4)
            outside << QStringLiteral("%1 cut to %2 of %3 pixels")
                           .arg(label->objectName())
                           .arg(label->height())
                           .arg(label->heightForWidth(label->width()));
    }
    // A tool bar too narrow for its tools hides the last ones behind an extension button.
    for (QToolBar *tools : window->findChildren<QToolBar *>()) {
        // This pass uses isVisible, the real state on the screen, so the window must already be
        // shown; before that each tool would count as hidden. Separators and actions switched off
        // on purpose are left out.
        for (QAction *tool : tools->actions()) {
            if (!tool->isSeparator() && tool->isVisible() &&
                !tools->widgetForAction(tool)->isVisible())
                outside << QStringLiteral("tool %1 of %2").arg(tool->text(), tools->objectName());
        }
    }
    return outside;
}

// The window's frame on the screen's available area.
QString offScreen(QWidget *window)
{
    // Both rectangles are in screen coordinates, which holds for top-level windows only. A
    // sub-window's geometry is relative to the workspace, so it goes through controlsOutside
    // instead.
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame))
        return {};
    // The text carries the position and size, because a caller that sees a string that is not
    // empty has nothing else to tell which edge was crossed.
    return QStringLiteral("%1 frame (%2,%3 %4x%5) off the screen")
        .arg(window->objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

// A widget placed in a QMdiSubWindow becomes its child, so the parent is the frame to be judged.
// The result is null for a null widget and for one whose parent is something else.
QMdiSubWindow *subOf(QWidget *window)
{
    return window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
}

} // namespace

class TestWindowsFit : public QObject
{
    Q_OBJECT

private:
    // What is wrong with the main window and its sub-windows `shown`: off the screen, scroll
    // bars in the workspace, controls out of sight.
    static QStringList mainWindowFaults(MainWindow &window, const QList<QWidget *> &shown)
    {
        // Faults are gathered without stopping at the first one, and the list is worked out afresh
        // at each call, so a caller can repeat it while the layout is still moving.
        QStringList faults;
        if (const QString off = offScreen(&window); !off.isEmpty())
            faults << off;
        QMdiArea *workspace = window.workspace();
        // A scroll bar shows that some sub-window reaches past the workspace. It is a fault of its
        // own, even if the windows in the list happen to fit.
        if (workspace->horizontalScrollBar()->isVisible())
            faults << QStringLiteral("horizontal scroll bar");
        if (workspace->verticalScrollBar()->isVisible())
            faults << QStringLiteral("vertical scroll bar");
        for (QWidget *child : shown) {
            // This catches a null pointer, a widget without a sub-window and a hidden sub-window,
            // which could not be measured. The loop then goes on, so the remaining windows are
            // still judged.
            if (!child || !subOf(child) || !subOf(child)->isVisible()) {
                faults << QStringLiteral("a window is not shown");
                continue;
            }
            // The sub-window is passed, not its content, so the title bar and frame have to fit
            // too. The viewport is the parent of the sub-windows, as mapTo requires, and excludes
            // the scroll bars.
            faults << controlsOutside(subOf(child), workspace->viewport());
        }
        return faults;
    }

private slots:
    void screenIsTheSmallOne()
    {
        // The other tests mean something only if the platform took the description written by
        // main. The 96 dots per inch matter as well, because font sizes in pixels, and so label
        // heights, follow from them.
        QScreen *screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->geometry().size(), QSize(ScreenWidth, ScreenHeight));
        QCOMPARE(screen->logicalDotsPerInchY(), 96.0);
    }

    // A measurement window opened first thing after the start, alone, with the graph beside
    // it, and with the longest lines its run shows.
    void measurementWindowsInTheMainWindow_data()
    {
        // entry holds the object name of the menu action that opens the window. The two flags add
        // the long texts: sheetLost fills the main window's status line, validityLine the label in
        // the measurement window.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("graph"); // shown by a run, or from the Window menu
        QTest::addColumn<bool>("sheetLost");
        QTest::addColumn<bool>("validityLine");
        QTest::newRow("frequency sweep") << "MnuMeasScan(0)"
                                         << "" << false << false;
        QTest::newRow("voltage sweep, CV mode") << "MnuMeasScan(2)"
                                                << "" << false << false;
        QTest::newRow("current sweep") << "MnuMeasScan(3)"
                                       << "" << false << false;
        QTest::newRow("interval") << "MnuMeasTime"
                                  << "" << false << false;
        QTest::newRow("single acquisition") << "MnuMeasSingle"
                                            << "" << false << false;
        QTest::newRow("sweep and graph") << "MnuMeasScan(0)"
                                         << "run" << false << false;
        QTest::newRow("interval and graph") << "MnuMeasTime"
                                            << "run" << false << false;
        QTest::newRow("sweep, sheet gone") << "MnuMeasScan(0)"
                                           << "" << true << false;
        QTest::newRow("interval, sheet gone") << "MnuMeasTime"
                                              << "" << true << false;
        QTest::newRow("sweep, graph, sheet gone") << "MnuMeasScan(0)"
                                                  << "run" << true << false;
        QTest::newRow("interval, graph, sheet gone") << "MnuMeasTime"
                                                     << "run" << true << false;
        QTest::newRow("single acquisition, graph") << "MnuMeasSingle"
                                                   << "menu" << false << false;
        QTest::newRow("sweep, validity line") << "MnuMeasScan(0)"
                                              << "run" << false << true;
    }

    void measurementWindowsInTheMainWindow()
    {
        QFETCH(QString, entry);
        QFETCH(QString, graph);
        QFETCH(bool, sheetLost);
        QFETCH(bool, validityLine);
        // The rig is declared before the window, so it is destroyed after it and its context
        // outlives the window that uses it.
        InstrumentRig rig(QStringLiteral("fit-main"));
        MainWindow window(rig.ctx); // the placement of a first start
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAction *>(entry)->trigger();
        QWidget *measurement = nullptr;
        // The window opens while events are handled, so the assignment is repeated until some
        // window is busy. Only then is the active sub-window taken as the measurement; until that
        // moment the result is null and the wait goes on.
        QTRY_VERIFY((measurement = rig.ctx.windows.firstBusy() >= 0
                                       ? window.workspace()->activeSubWindow()->widget()
                                       : nullptr));
        QList<QWidget *> shown{window.valueWindow(), measurement};
        // The signal passes a bare pointer. This shared pointer keeps the reporter alive until the
        // test function returns.
        const std::shared_ptr<RunReporter> reporter = RunReporter::create();
        // The signal is sent by hand, so the graph opens as for a run although no run starts it
        // here. The first value is true for the sweep entries and false for the interval ones.
        if (graph == QLatin1String("run"))
            emit rig.ctx.graphRunStarted(reporter.get(),
                                         {entry.startsWith(QLatin1String("MnuMeasScan")),
                                          SweepMode::Frequency, 1, 2});
        else if (graph == QLatin1String("menu"))
            window.findChild<QAction *>(QStringLiteral("MnuWindowGraph"))->trigger();
        // Both ways of opening the graph lead here, so it joins the windows that must fit whether
        // a run or the menu brought it up.
        if (!graph.isEmpty())
            shown << window.graphWindow();
        // A long path makes the message wrap over several lines, which takes height from the
        // workspace and so tests the sub-windows too.
        if (sheetLost)
            emit rig.ctx.sheetLost(SpreadsheetProgram::sheetLostMessage(
                51, rig.dir + QStringLiteral("/runs/Frequency Characteristics 1 "
                                             "2027-01-01 16-00-00.csv")));
        // The text is set on the label directly, so the widest wording is tested without needing a
        // measurement that gives it.
        if (validityLine)
            measurement->findChild<QLabel *>(QStringLiteral("Lbl_Validity"))
                ->setText(QStringLiteral(
                    "Kramers-Kronig check: not valid, largest residual 12 % above the limit "
                    "of 0.5 % at 17 of the points (rational fit with stable poles, "
                    "impedance, 12 poles)"));
        // The red line takes the lines its text needs at its width, not the height of its
        // narrowest form, and the status bar no more.
        if (sheetLost) {
            auto *line = window.findChild<QLabel *>(QStringLiteral("Lbl_SheetLost"));
            QVERIFY(line && line->isVisible());
            // The needed height is worked out anew at each call, since the width may still change.
            // For a text that needs 32 pixels, the line may be 28 to 36 high and the status bar at
            // most 44.
            const auto fitted = [&] {
                const int needed = line->heightForWidth(line->width());
                return qAbs(line->height() - needed) <= 4 &&
                       window.statusBar()->height() <= needed + 12;
            };
            QTRY_VERIFY2(fitted(), qPrintable(QStringLiteral("line %1 for %2, status bar %3")
                                                  .arg(line->height())
                                                  .arg(line->heightForWidth(line->width()))
                                                  .arg(window.statusBar()->height())));
        }
        QTRY_VERIFY2(mainWindowFaults(window, shown).isEmpty(),
                     qPrintable(mainWindowFaults(window, shown).join(QLatin1String("\n"))));
    }

    // A size the operator gives the main window stays: its windows move into what it shows
    // rather than the main window growing back.
    void operatorsSizeKept()
    {
        InstrumentRig rig(QStringLiteral("fit-operator"));
        MainWindow window(rig.ctx);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAction *>(QStringLiteral("MnuMeasScan(0)"))->trigger();
        QTRY_VERIFY(rig.ctx.windows.firstBusy() >= 0);
        const std::shared_ptr<RunReporter> reporter = RunReporter::create();
        emit rig.ctx.graphRunStarted(reporter.get(), {true, SweepMode::Frequency, 1, 2});
        // The list is in order of creation, and value(1) gives null if there are fewer than two
        // entries. The next check confirms that the second one really is the sweep window before
        // it is measured.
        QMdiSubWindow *sweep = window.workspace()->subWindowList().value(1);
        QVERIFY(sweep && sweep->widget()->objectName() == QLatin1String("Frm_Scan"));
        const QSize smaller(600, 480);
        window.resize(smaller);
        // Waiting for the size to match would succeed at once, before a delayed layout could
        // enlarge the window again. A few rounds of events give such a change the chance to happen
        // first.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(window.size(), smaller);
        // Moved up into what the workspace shows, its title bar in view.
        QVERIFY(sweep->y() >= 0);
        // bottom() is the last pixel row inside the rectangle, hence the strict comparison: in a
        // viewport 400 pixels high, 399 still fits and 400 does not.
        QVERIFY2(sweep->geometry().bottom() < window.workspace()->viewport()->height(),
                 qPrintable(QStringLiteral("%1 in %2")
                                .arg(sweep->geometry().bottom())
                                .arg(window.workspace()->viewport()->height())));
    }

    // The windows of their own: dialogs and the settings window, at their opening size.
    void windowsOfTheirOwn_data()
    {
        // The name picks the branch in windowsOfTheirOwn. Names without a branch of their own end
        // in the last one, the help window, so a new row needs a new branch.
        QTest::addColumn<QString>("name");
        QTest::newRow("opening screen") << "Frm_Opening";
        QTest::newRow("version info") << "Frm_Opening info";
        QTest::newRow("parameters") << "Frm_Para";
        QTest::newRow("graph settings") << "Frm_Graph";
        QTest::newRow("sweep options") << "Frm_Option";
        QTest::newRow("auto setup") << "Frm_Auto";
        QTest::newRow("instrument settings") << "Frm_Setvalue";
        QTest::newRow("frequency set") << "Frm_SetFreq";
        QTest::newRow("level set") << "Frm_SetLevel";
        QTest::newRow("circuit fit") << "FitCircuit";
        QTest::newRow("runs") << "Frm_Runs";
        QTest::newRow("help") << "Help";
    }

    void windowsOfTheirOwn()
    {
        QFETCH(QString, name);
        DialogAnswers answers;
        InstrumentRig rig(QStringLiteral("fit-own"));
        // The page is written and closed before any window is made, so the help window finds a
        // complete file at the path it is given.
        QFile page(rig.dir + QStringLiteral("/lcr.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>Help</h1></body></html>");
        page.close();
        // Both windows are declared before shown, so a dialog that was given one of them is
        // destroyed first.
        SweepWindow sweep(rig.ctx);
        SetValueWindow settings(rig.ctx);
        std::unique_ptr<QWidget> shown;
        if (name == QLatin1String("Frm_Opening") || name == QLatin1String("Frm_Opening info")) {
            auto screen = std::make_unique<OpeningScreen>(rig.ctx);
            // The two opening rows share one class and differ only in this argument, which is true
            // for the name that ends in "info".
            screen->prepareForm(name.endsWith(QLatin1String("info")));
            shown = std::move(screen);
        } else if (name == QLatin1String("Frm_Para")) {
            shown = std::make_unique<ParamDialog>(rig.ctx);
        } else if (name == QLatin1String("Frm_Graph")) {
            shown = std::make_unique<GraphDialog>(rig.ctx);
        } else if (name == QLatin1String("Frm_Option")) {
            shown = std::make_unique<OptionDialog>(rig.store);
        } else if (name == QLatin1String("Frm_Auto")) {
            sweep.showForm(SweepMode::Frequency);
            shown = std::make_unique<AutoSetupDialog>(rig.ctx, &sweep);
        } else if (name == QLatin1String("Frm_Setvalue")) {
            // The settings window lives on the stack and must not be handed to the unique_ptr,
            // which would delete it a second time. It is therefore checked here and the test
            // returns.
            settings.show();
            QTRY_COMPARE(controlsOutside(&settings, &settings), QStringList());
            QCOMPARE(offScreen(&settings), QString());
            return;
        } else if (name == QLatin1String("Frm_SetFreq")) {
            shown = std::make_unique<FreqSetDialog>(rig.ctx, settings);
        } else if (name == QLatin1String("Frm_SetLevel")) {
            shown = std::make_unique<LevelSetDialog>(rig.ctx, settings);
        } else if (name == QLatin1String("FitCircuit")) {
            shown = std::make_unique<FitCircuitDialog>();
        } else if (name == QLatin1String("Frm_Runs")) {
            rig.store.saveCatalogue(rig.dir + QStringLiteral("/catalogue.sqlite"));
            shown = std::make_unique<RunsWindow>(rig.ctx);
        } else {
            shown = std::make_unique<HelpWindow>(rig.dir + QStringLiteral("/lcr.html"));
        }
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        // Window and area are the same widget, so this finds controls that reach past the window's
        // own edge. The size of the window against the screen is left to offScreen below.
        QTRY_VERIFY2(controlsOutside(shown.get(), shown.get()).isEmpty(),
                     qPrintable(
                         controlsOutside(shown.get(), shown.get()).join(QLatin1String("\n"))));
        QCOMPARE(offScreen(shown.get()), QString());
    }
};

int main(int argc, char **argv)
{
    // The screen of the smallest display the program is made for.
    QTemporaryDir dir;
    // The directory object is declared before the application, so the description stays on disk
    // until the application is gone.
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("no screen configuration");
    // The ratio of 1 makes one layout pixel one screen pixel, so the tests can compare widget
    // sizes with ScreenWidth and ScreenHeight directly.
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                              "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(ScreenWidth)
                   .arg(ScreenHeight)
                   .toLatin1());
    // Closing writes out the buffered text. Without it the platform could read an incomplete
    // description.
    file.close();
    // Qt chooses its platform while QApplication is constructed, so the variable must be set
    // before that. It replaces a value set outside, and the tests need no real display.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowsFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsfit.moc"
