#include "AxisLabels.h"
#include "NamedChild.h"
#include "TestPaths.h"
#include "gui/app/Dialogs.h"
#include "gui/graph/GraphWindow.h"
#include "plot/PlotCanvas.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <complex>
#include <numbers>

namespace {
PlotSetup sweepOfZ()
{
    PlotSetup setup;
    setup.captions = {QStringLiteral("Z")};
    setup.units = {QStringLiteral("ohm")};
    setup.axes.yLog = true;
    return setup;
}

MeasuredReading row(int i, const QString &value)
{
    MeasuredReading r;
    r.settingValue = QString::number(100 + i);
    r.setValues({value});
    return r;
}

PlotSetup frequencySweepOf(const QStringList &captions)
{
    PlotSetup setup;
    setup.captions = captions;
    for (const QString &caption : captions)
        setup.units << (caption == QLatin1String("deg") ? QStringLiteral("deg")
                                                        : QStringLiteral("ohm"));
    return setup;
}

// R0 in series with R1 parallel C1, times a drift that grows linearly over the sweep.
std::complex<double> cell(double f, double r1, double c1, double drift = 0)
{
    const std::complex<double> jw(0, 2 * std::numbers::pi * f);
    return (10.0 + r1 / (1.0 + jw * r1 * c1)) * (1.0 + drift);
}

QVector<double> logFrequencies(int points, double from = 100, double to = 5e6)
{
    QVector<double> f;
    for (int i = 0; i < points; ++i)
        f << from * std::pow(to / from, double(i) / (points - 1));
    return f;
}

QString digits5(double v) { return QString::number(v, 'E', 4); }

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// A frequency sweep file as the program writes it: Z, deg, Rs and X of the cell. (A drift that
// shrinks |Z| keeps it monotonic, so the linear test decides: one that grows it gives |Z| an
// inner minimum and maximum, as a resonator's has.)
QString writeSweep(const QString &path, double r1, double c1, double drift = 0, int points = 31)
{
    QString text = QStringLiteral("Freq    ,1.0000kHz\r\nFrequency,Z,deg,Rs,X\r\n");
    const QVector<double> f = logFrequencies(points);
    for (int i = 0; i < f.size(); ++i) {
        const std::complex<double> z = cell(f[i], r1, c1, drift * i / (f.size() - 1));
        text += QStringLiteral("%1,%2,%3,%4,%5\r\n")
                    .arg(f[i])
                    .arg(digits5(std::abs(z)), digits5(std::arg(z) * 180 / std::numbers::pi),
                         digits5(z.real()), digits5(z.imag()));
    }
    writeText(path, text);
    return path;
}

// Three columns: frequency, Re Z, Im Z.
QString writeColumns(const QString &path, double r1, double c1, int points = 61)
{
    QString text = QStringLiteral("# frequency re im\nf\tRe\tIm\n");
    for (double f : logFrequencies(points)) {
        const std::complex<double> z = cell(f, r1, c1);
        text += QStringLiteral("%1\t%2\t%3\n").arg(f).arg(digits5(z.real()), digits5(z.imag()));
    }
    writeText(path, text);
    return path;
}

QCPAbstractPlottable *plotted(PlotCanvas *canvas, const QString &name)
{
    for (int i = 0; i < canvas->plottableCount(); ++i)
        if (canvas->plottable(i)->name() == name)
            return canvas->plottable(i);
    return nullptr;
}

QStringList plottedNames(PlotCanvas *canvas)
{
    QStringList names;
    for (int i = 0; i < canvas->plottableCount(); ++i)
        names << canvas->plottable(i)->name();
    return names;
}

// A window with a run of Z and deg (two rows) and two sweeps and a three-column file opened
// beside it through "Open Results...".
struct OverlaidWindow {
    QString dir;
    GraphWindow window;
    QStringList messages;

    explicit OverlaidWindow(const QString &name) : dir(freshTestDir(name))
    {
        window.resize(900, 560);
        window.show();
        window.startRun(frequencySweepOf({QStringLiteral("Z"), QStringLiteral("deg")}));
        MeasuredReading first;
        first.settingValue = QStringLiteral("1000");
        first.setValues({QStringLiteral("1.0000E+03"), QStringLiteral("-4.5000E+01")});
        MeasuredReading second = first;
        second.settingValue = QStringLiteral("2000");
        window.addRows({first, second});
        window.finishRun();
        const QStringList files = {writeSweep(dir + QStringLiteral("/cap-a.csv"), 1000, 1e-7),
                                   writeSweep(dir + QStringLiteral("/cap-b.csv"), 2000, 1e-7),
                                   writeColumns(dir + QStringLiteral("/cell.txt"), 500, 1e-8)};
        Dialogs::setFilesHandler([files](const Dialogs::FileRequest &) { return files; });
        Dialogs::setMessageHandler([this](const Dialogs::MessageRequest &r) {
            messages << r.text;
            return true;
        });
        child<QAction>(&window, "Act_OpenResults")->trigger();
    }
    ~OverlaidWindow()
    {
        Dialogs::setFilesHandler({});
        Dialogs::setMessageHandler({});
    }
    PlotCanvas *canvas() { return window.canvas(); }
};
} // namespace

// The "Measurement Graph" window on its own: appended rows, the bounded redraw, the status
// line and the picture of its context menu.
class TstGraphWindow : public QObject
{
    Q_OBJECT
private slots:
    void redrawsAtMost25TimesASecond()
    {
        GraphWindow window;
        window.show();
        window.startRun(sweepOfZ());
        int redraws = 0;
        connect(window.canvas(), &PlotCanvas::redrawn, this, [&] { ++redraws; });
        QElapsedTimer clock;
        clock.start();
        int i = 0;
        while (clock.elapsed() < 500) { // rows far faster than the window redraws
            window.addRow(row(i++, QStringLiteral("1.0E+03")));
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(window.canvas()->graph(0)->dataCount(), i);
        QVERIFY2(redraws >= 1 && redraws <= 14, qPrintable(QString::number(redraws)));
        window.finishRun();
        QCOMPARE(window.statusText(), QStringLiteral("%1 rows").arg(i));
    }

    void statusCountsLeftOutPoints()
    {
        GraphWindow window;
        window.startRun(sweepOfZ());
        window.addRows({row(0, QStringLiteral("1.0E+03")), row(1, QStringLiteral("99999E+99")),
                        row(2, QStringLiteral("-2.0E+00"))});
        window.finishRun();
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("Lbl_GraphStatus"))->text(),
                 QStringLiteral("3 rows; 2 points left out: 1 overflow (99999E+99), 1 at or "
                                "below 0 on a logarithmic axis"));
        // The next run starts afresh.
        window.startRun(sweepOfZ());
        QCOMPARE(window.statusText(), QStringLiteral("0 rows"));
        QCOMPARE(window.canvas()->graph(0)->dataCount(), 0);
    }

    // Two sweeps and a three-column file beside the run: each a series named after its file
    // with a colour of its own, in the list and the legend; a new run keeps them.
    void opensResultsBesideTheRun()
    {
        OverlaidWindow w(QStringLiteral("graph-window-open"));
        QVERIFY2(w.messages.isEmpty(), qPrintable(w.messages.join('\n')));
        const QStringList names = {"Run", "cap-a.csv", "cap-b.csv", "cell.txt"};
        QCOMPARE(w.window.seriesNames(), names);
        auto *list = child<QListWidget>(&w.window, "Lst_GraphSeries");
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(1)->text(), QStringLiteral("cap-a.csv"));
        // The Graph Settings view: the run's Z and deg, and the same parameters of each file (a
        // three-column file gives them from Z).
        const QStringList legend = plottedNames(w.canvas());
        for (const char *name : {"Z", "deg", "cap-a.csv Z", "cap-a.csv deg", "cap-b.csv Z",
                                 "cell.txt Z", "cell.txt deg"})
            QVERIFY2(legend.contains(name), qPrintable(legend.join(", ")));
        QCPAbstractPlottable *a = plotted(w.canvas(), "cap-a.csv Z");
        QCPAbstractPlottable *b = plotted(w.canvas(), "cap-b.csv Z");
        QCOMPARE(a->interface1D()->dataCount(), 31);
        QVERIFY(a->pen().color() != b->pen().color());
        QCOMPARE(plotted(w.canvas(), "cap-a.csv deg")->valueAxis(), w.canvas()->yAxis);
        QCOMPARE(w.window.statusText(), QStringLiteral("2 rows"));

        // A new run starts empty beside the files.
        w.window.startRun(frequencySweepOf({QStringLiteral("Z"), QStringLiteral("deg")}));
        QCOMPARE(w.window.seriesNames(), names);
        QCOMPARE(w.canvas()->graph(0)->dataCount(), 0);
        QCOMPARE(plotted(w.canvas(), "cap-a.csv Z")->interface1D()->dataCount(), 31);
    }

    // The complex plane (Re Z against -Im Z, equal units) and Bode (|Z| and phase) of every
    // series that gives Z, the run's included, switched by the view box.
    void impedanceViews()
    {
        OverlaidWindow w(QStringLiteral("graph-window-views"));
        auto *views = child<QComboBox>(&w.window, "Cbo_GraphView");
        views->setCurrentIndex(1);
        QCOMPARE(w.window.view(), GraphWindow::View::ComplexPlane);
        QCOMPARE(plottedNames(w.canvas()),
                 (QStringList{"Run", "cap-a.csv", "cap-b.csv", "cell.txt"}));
        auto *curve = qobject_cast<QCPCurve *>(plotted(w.canvas(), "cap-a.csv"));
        QVERIFY(curve);
        const std::complex<double> z = cell(100, 1000, 1e-7);
        QVERIFY(std::abs(curve->data()->at(0)->key - z.real()) < 1e-3 * std::abs(z));
        QVERIFY(std::abs(curve->data()->at(0)->value + z.imag()) < 1e-3 * std::abs(z));
        // The run's Z 1000 at -45 deg.
        auto *run = qobject_cast<QCPCurve *>(plotted(w.canvas(), "Run"));
        QCOMPARE(run->dataCount(), 2);
        QVERIFY(std::abs(run->data()->at(0)->key - 1000 / std::sqrt(2.0)) < 1e-6);
        QVERIFY(std::abs(run->data()->at(0)->value - 1000 / std::sqrt(2.0)) < 1e-6);
        // Equal units: as many pixels per ohm across as up.
        const QRect rect = w.canvas()->axisRect()->rect();
        const double across = rect.width() / w.canvas()->xAxis->range().size();
        const double up = rect.height() / w.canvas()->yAxis->range().size();
        QVERIFY2(std::abs(across / up - 1) < 0.02, qPrintable(QString::number(across / up)));
        // A run row that comes in is drawn in this view too.
        MeasuredReading third;
        third.settingValue = QStringLiteral("3000");
        third.setValues({QStringLiteral("5.0000E+02"), QStringLiteral("-3.0000E+01")});
        w.window.addRow(third);
        QTRY_COMPARE(run->dataCount(), 3);

        views->setCurrentIndex(2);
        QCOMPARE(w.window.view(), GraphWindow::View::Bode);
        QCPAbstractPlottable *modulus = plotted(w.canvas(), "cell.txt |Z|");
        QCPAbstractPlottable *phase = plotted(w.canvas(), "cell.txt phase");
        QVERIFY(modulus && phase);
        QCOMPARE(modulus->valueAxis(), w.canvas()->yAxis);
        QCOMPARE(phase->valueAxis(), w.canvas()->yAxis2);
        QCOMPARE(w.canvas()->xAxis->scaleType(), QCPAxis::stLogarithmic);
        QCOMPARE(w.canvas()->yAxis->scaleType(), QCPAxis::stLogarithmic);
        QCOMPARE(modulus->interface1D()->dataCount(), 61);
    }

    void logAxisLabelsStateTheirValues_data()
    {
        QTest::addColumn<bool>("bode");
        QTest::addColumn<QSize>("size");
        for (const QSize &size : {QSize(1000, 700), QSize(560, 420)}) {
            QTest::addRow("live, %dx%d", size.width(), size.height()) << false << size;
            QTest::addRow("Bode, %dx%d", size.width(), size.height()) << true << size;
        }
    }

    // The live graph of a sweep whose Z spans 150 to 450 ohm, and the Bode view of a file
    // whose |Z| spans one to two decades: every label states its tick's value, none overlap.
    void logAxisLabelsStateTheirValues()
    {
        QFETCH(bool, bode);
        QFETCH(QSize, size);
        const QString dir = freshTestDir(QStringLiteral("graph-window-log-labels"));
        GraphWindow window;
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PlotSetup setup = sweepOfZ();
        setup.axes.xLog = true;
        window.startRun(setup);
        for (int i = 0; i <= 6; ++i) {
            MeasuredReading r;
            r.settingValue = QString::number(100 * std::pow(1.5, i));
            r.setValues({QString::number(150 + 50 * i, 'E', 4)});
            window.addRow(r);
        }
        window.finishRun();
        if (bode) {
            QVERIFY(window.openFiles({writeColumns(dir + "/cell.txt", 300, 1e-7)}));
            window.setView(GraphWindow::View::Bode);
        }
        // As the view was first drawn: its ticks chosen for the axes' own lengths.
        for (QCPAxis *axis : {window.canvas()->xAxis, window.canvas()->yAxis}) {
            const QString fault = tickLabelFault(axis);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            const QVector<QString> labels = axis->tickVectorLabels();
            if (size.width() >= 1000)
                QVERIFY2(labels.size() >= 3,
                         qPrintable(QStringList(labels.begin(), labels.end()).join(' ')));
        }
    }

    // The complex plane keeps equal units after a rubber band zoom and a resize of the window.
    void complexPlaneZoomKeepsEqualUnits()
    {
        OverlaidWindow w(QStringLiteral("graph-window-zoom"));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.setView(GraphWindow::View::ComplexPlane);
        PlotCanvas *canvas = w.canvas();
        const auto ratio = [canvas] {
            const QRect rect = canvas->axisRect()->rect();
            return (rect.width() / canvas->xAxis->range().size()) /
                   (rect.height() / canvas->yAxis->range().size());
        };
        const QRect band(canvas->axisRect()->rect().center() - QPoint(150, 20), QSize(300, 40));
        QTest::mousePress(canvas, Qt::LeftButton, {}, band.topLeft());
        QTest::mouseMove(canvas, band.center());
        QTest::mouseMove(canvas, band.bottomRight());
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, band.bottomRight());
        QVERIFY2(std::abs(ratio() - 1) < 0.02, qPrintable(QString::number(ratio())));
        w.window.resize(700, 820);
        QTRY_COMPARE(w.window.size(), QSize(700, 820));
        QVERIFY2(std::abs(ratio() - 1) < 0.02, qPrintable(QString::number(ratio())));
    }

    // Hide by a click on the legend or the box in the list, remove one file, clear them all;
    // the run is only hidden, never removed.
    void hideRemoveAndClear()
    {
        OverlaidWindow w(QStringLiteral("graph-window-hide"));
        w.window.setView(GraphWindow::View::ComplexPlane);
        QCPAbstractPlottable *b = plotted(w.canvas(), "cap-b.csv");
        QCPPlottableLegendItem *item = w.canvas()->legend->itemWithPlottable(b);
        QVERIFY(item);
        QTest::mouseClick(w.canvas(), Qt::LeftButton, {}, item->outerRect().center());
        QVERIFY(!w.window.isSeriesVisible("cap-b.csv"));
        QVERIFY(!b->visible());
        auto *list = child<QListWidget>(&w.window, "Lst_GraphSeries");
        QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
        QTest::mouseClick(w.canvas(), Qt::LeftButton, {}, item->outerRect().center());
        QVERIFY(b->visible());

        list->item(3)->setCheckState(Qt::Unchecked);
        QVERIFY(!plotted(w.canvas(), "cell.txt")->visible());
        w.window.setView(GraphWindow::View::Bode); // hidden in every view
        QVERIFY(!plotted(w.canvas(), "cell.txt |Z|")->visible());

        w.window.selectSeries("cap-a.csv");
        child<QAction>(&w.window, "Act_RemoveSeries")->trigger();
        QCOMPARE(w.window.seriesNames(), (QStringList{"Run", "cap-b.csv", "cell.txt"}));
        QVERIFY(!plotted(w.canvas(), "cap-a.csv |Z|"));
        w.window.removeSeries("Run");
        QVERIFY(w.window.seriesNames().contains("Run"));
        QVERIFY(!w.window.isSeriesVisible("Run"));

        child<QAction>(&w.window, "Act_ClearSeries")->trigger();
        QCOMPARE(w.window.seriesNames(), QStringList{"Run"});
        QVERIFY(!child<QAction>(&w.window, "Act_ClearSeries")->isEnabled());
    }

    // A file that lacks a parameter the graph shows is named in the status line; a file that is
    // no result file is refused with its name and line, and the others still open.
    void lackingParametersAndBadFiles()
    {
        const QString dir = freshTestDir(QStringLiteral("graph-window-faults"));
        GraphWindow window;
        window.startRun(frequencySweepOf({QStringLiteral("Z"), QStringLiteral("Rs")}));
        MeasuredReading measured;
        measured.settingValue = QStringLiteral("100");
        measured.setValues({QStringLiteral("1.0E+03"), QStringLiteral("5.0E+02")});
        window.addRow(measured);
        window.finishRun();
        QStringList messages;
        Dialogs::setMessageHandler([&](const Dialogs::MessageRequest &r) {
            messages << r.text;
            return true;
        });
        writeText(dir + "/z-only.csv", "Frequency,Z,deg\r\n100,1.0E+03,-8.9E+01\r\n");
        writeText(dir + "/bad.csv", "Frequency,Z,deg\r\n100,1,2\r\n200,1,abc\r\n");
        writeText(dir + "/bad.txt", "100 1 2\n200 1\n");
        QVERIFY(!window.openFiles(
            {dir + "/z-only.csv", dir + "/bad.csv", dir + "/bad.txt", dir + "/missing.csv"}));
        QCOMPARE(window.seriesNames(), (QStringList{"Run", "z-only.csv"}));
        QVERIFY2(window.statusText().contains("Not shown: z-only.csv lacks Rs"),
                 qPrintable(window.statusText()));
        QVERIFY(plotted(window.canvas(), "z-only.csv Z"));
        QCOMPARE(messages.size(), 1);
        const QString message = messages.first();
        QVERIFY2(message.contains(dir + "/bad.csv: line 3: \"abc\" is not a number"),
                 qPrintable(message));
        QVERIFY2(message.contains(dir + "/bad.txt: line 2: expected three numbers"),
                 qPrintable(message));
        QVERIFY(message.contains(dir + "/missing.csv: "));
        // The impedance views name what gives no Z.
        window.setView(GraphWindow::View::ComplexPlane);
        QCOMPARE(window.statusText(),
                 QStringLiteral("1 row; Not shown: Run lacks a pair of parameters that gives Z"));
        Dialogs::setMessageHandler({});
    }

    // A circuit's curve: a line without markers over its series in every view, replaced by the
    // next one, gone with clearCircuitCurves; the seam a circuit fit codes against.
    void circuitCurvesAndTheFitSeam()
    {
        OverlaidWindow w(QStringLiteral("graph-window-curve"));
        QCOMPARE(w.window.impedanceSeriesNames(),
                 (QStringList{"Run", "cap-a.csv", "cap-b.csv", "cell.txt"}));
        const std::optional<ImpedanceSweep> sweep = w.window.impedanceSweep("cell.txt");
        QVERIFY(sweep);
        QCOMPARE(sweep->size(), size_t(61));
        QVERIFY(!w.window.impedanceSweep("nothing"));

        QVector<double> f = logFrequencies(200);
        QVector<std::complex<double>> z;
        for (double v : f)
            z << cell(v, 1000, 1e-7);
        w.window.setView(GraphWindow::View::ComplexPlane);
        w.window.showCircuitCurve("cap-a.csv", f, z);
        auto *line = qobject_cast<QCPCurve *>(plotted(w.canvas(), "cap-a.csv circuit"));
        QVERIFY(line);
        QCOMPARE(line->dataCount(), 200);
        QCOMPARE(line->scatterStyle().shape(), QCPScatterStyle::ssNone);
        QVERIFY(line->pen().style() != Qt::NoPen);
        w.window.showCircuitCurve("cap-a.csv", f.mid(0, 10), z.mid(0, 10));
        QCOMPARE(plottedNames(w.canvas()).count("cap-a.csv circuit"), 1);
        QCOMPARE(plotted(w.canvas(), "cap-a.csv circuit")->interface1D()->dataCount(), 10);

        w.window.setView(GraphWindow::View::Bode);
        QVERIFY(plotted(w.canvas(), "cap-a.csv circuit |Z|"));
        QVERIFY(plotted(w.canvas(), "cap-a.csv circuit phase"));
        w.window.setView(GraphWindow::View::GraphSettings); // Z and deg against frequency
        auto *graph = qobject_cast<QCPGraph *>(plotted(w.canvas(), "cap-a.csv circuit Z"));
        QVERIFY(graph);
        QCOMPARE(graph->scatterStyle().shape(), QCPScatterStyle::ssNone);
        w.window.clearCircuitCurves();
        QVERIFY(!plotted(w.canvas(), "cap-a.csv circuit Z"));

        // "Fit Circuit...": the selected series; with none selected among several, a message.
        QSignalSpy asked(&w.window, &GraphWindow::fitCircuitRequested);
        w.window.selectSeries("cell.txt");
        child<QAction>(&w.window, "Act_FitCircuit")->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().toString(), QStringLiteral("cell.txt"));
        child<QListWidget>(&w.window, "Lst_GraphSeries")->setCurrentRow(-1);
        child<QAction>(&w.window, "Act_FitCircuit")->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(w.messages.size(), 1);
    }

    // Nothing measured and no file: "Fit Circuit..." asks for the dialog all the same (to
    // simulate a circuit over a band), and the simulated curve is drawn on its own.
    void curveSimulatedWithoutASeries()
    {
        GraphWindow window;
        window.show();
        QSignalSpy asked(&window, &GraphWindow::fitCircuitRequested);
        child<QAction>(&window, "Act_FitCircuit")->trigger();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().first().toString().isEmpty());

        const QVector<double> f = logFrequencies(50);
        QVector<std::complex<double>> z;
        for (double v : f)
            z << cell(v, 1000, 1e-7);
        window.setView(GraphWindow::View::Bode);
        window.showCircuitCurve("R0-p(R1,C1)", f, z);
        QCPAbstractPlottable *modulus = plotted(window.canvas(), "R0-p(R1,C1) circuit |Z|");
        QVERIFY(modulus);
        QCOMPARE(modulus->interface1D()->dataCount(), 50);
        window.setView(GraphWindow::View::ComplexPlane);
        QVERIFY(plotted(window.canvas(), "R0-p(R1,C1) circuit"));
        window.clearCircuitCurves();
        QVERIFY(!plotted(window.canvas(), "R0-p(R1,C1) circuit"));
    }

    // The residual view: the Kramers-Kronig check of the selected series, its residuals in %
    // and the noise band; the status line gives the verdict in words.
    void residualView()
    {
        const QString dir = freshTestDir(QStringLiteral("graph-window-residuals"));
        GraphWindow window;
        window.resize(800, 500);
        QVERIFY(window.openFiles({writeColumns(dir + "/clean.txt", 1000, 1e-7),
                                  writeSweep(dir + "/drift.csv", 1000, 1e-7, -0.1, 61)}));
        window.selectSeries("clean.txt");
        window.setView(GraphWindow::View::Residuals);
        QVERIFY2(window.statusText().startsWith("clean.txt: Kramers-Kronig check: valid: noise "),
                 qPrintable(window.statusText()));
        QCPAbstractPlottable *re = plotted(window.canvas(), "clean.txt Re");
        QVERIFY(re && plotted(window.canvas(), "clean.txt Im"));
        QCOMPARE(re->interface1D()->dataCount(), 61);
        QCOMPARE(plottedNames(window.canvas()).count("noise"), 2);
        QCOMPARE(window.canvas()->xAxis->scaleType(), QCPAxis::stLogarithmic);
        window.selectSeries("drift.csv");
        QVERIFY2(window.statusText().startsWith(
                     "drift.csv: Kramers-Kronig check: invalid: drift, the "
                     "impedance changes along the sweep by about"),
                 qPrintable(window.statusText()));
    }

    // Interval files are drawn against the time since their first measurement.
    void intervalFileWithoutARun()
    {
        const QString dir = freshTestDir(QStringLiteral("graph-window-interval"));
        GraphWindow window;
        window.setIdleSetup(frequencySweepOf({QStringLiteral("Z")}));
        writeText(dir + "/log.csv",
                  "Measurement Time,Z,deg\r\n10:00:00,1.0E+03,-1\r\n"
                  "10:00:02,1.1E+03,-1\r\n10:00:05,1.2E+03,-1\r\n");
        QVERIFY(window.openFiles({dir + "/log.csv"}));
        auto *graph = qobject_cast<QCPGraph *>(plotted(window.canvas(), "log.csv Z"));
        QVERIFY(graph);
        QCOMPARE(graph->dataCount(), 3);
        QCOMPARE(graph->data()->at(2)->key, 5.0);
        QCOMPARE(window.canvas()->xAxis->label(), QStringLiteral("Measurement Time(s)"));
        // The readout names the time's unit as the axis does.
        window.resize(800, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPointF at = graph->coordsToPixels(5.0, 1200.0);
        QCOMPARE(window.canvas()->readoutAt(at),
                 QStringLiteral("log.csv Z\nMeasurement Time: 5.0000 s\nZ: 1.2000 kohm"));
        window.setView(GraphWindow::View::ComplexPlane);
        QVERIFY(window.statusText().contains("Not shown: log.csv is an interval run"));
    }

    // A right click on the plot area opens the window's menu: its tools, the zoom, the legend
    // and the picture; the legend and copy actions do what they say.
    void plotAreaMenu()
    {
        OverlaidWindow w(QStringLiteral("graph-window-menu"));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QStringList shown;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    if (!action->isSeparator())
                        shown << action->objectName();
                menu->close();
            }
        });
        closer.start(10);
        // Through the window system, as a real click comes.
        QTest::mouseClick(w.window.windowHandle(), Qt::RightButton, {},
                          w.canvas()->mapTo(&w.window, w.canvas()->axisRect()->rect().center()));
        QTRY_VERIFY(!shown.isEmpty());
        closer.stop();
        QCOMPARE(shown, (QStringList{"Act_OpenResults", "Act_RemoveSeries", "Act_ClearSeries",
                                     "Act_FitCircuit", "Act_ResetZoom", "Act_ShowLegend",
                                     "Act_CopyPicture", "Act_SavePicture"}));

        auto *legend = child<QAction>(&w.window, "Act_ShowLegend");
        QVERIFY(legend->isChecked() && w.canvas()->legend->visible());
        legend->trigger();
        QVERIFY(!w.canvas()->legend->visible());
        w.window.setView(GraphWindow::View::Bode); // the choice holds in every view
        QVERIFY(!w.canvas()->legend->visible());
        legend->trigger();
        QVERIFY(w.canvas()->legend->visible());

        QGuiApplication::clipboard()->clear();
        child<QAction>(&w.window, "Act_CopyPicture")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image().size(),
                 w.canvas()->size() * w.canvas()->devicePixelRatio());
    }

    void savePicture()
    {
        const QString dir = freshTestDir(QStringLiteral("graph-window-picture"));
        GraphWindow window;
        window.resize(500, 400);
        window.show();
        window.startRun(sweepOfZ());
        window.addRow(row(0, QStringLiteral("1.0E+03")));
        window.finishRun();
        QStringList messages;
        Dialogs::setMessageHandler([&](const Dialogs::MessageRequest &r) {
            messages << r.text;
            return true;
        });
        QString answer = dir + QStringLiteral("/graph"); // no suffix: saved as PNG
        Dialogs::setFileHandler([&](const Dialogs::FileRequest &r) {
            [&] { QVERIFY(r.save && r.filter.contains(QLatin1String("*.svg"))); }();
            return answer;
        });
        window.savePicture();
        QVERIFY(!QImage(dir + QStringLiteral("/graph.png")).isNull());
        answer = dir + QStringLiteral("/no/such/folder/graph.svg");
        window.savePicture();
        QCOMPARE(messages.size(), 1);
        Dialogs::setMessageHandler({});
        Dialogs::setFileHandler({});
    }
};

QTEST_MAIN(TstGraphWindow)
#include "tst_graphwindow.moc"
