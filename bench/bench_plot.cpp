// Measures the live graph's plotting library, QCustomPlot, with four series (four measured
// parameters), at 1,000, 10,000 and 100,000 points each. Prints, per size, the time to append
// one point to each series and redraw, and the memory the points take: heap grown while
// building and drawing the filled plot (kept alive), less what the same plot takes without
// points, divided by the number of values plotted.
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>

#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Series = 4;
constexpr int Appends = 30;

// Heap bytes in use, in KiB: unlike the resident size it is not blurred by memory that the
// allocator keeps after a free.
double heapKiB() { return double(mallinfo2().uordblks) / 1024.0; }

double valueAt(int s, int i) { return (s + 1) * 1000.0 + std::sin(i * 0.01) * 100.0; }

struct Figures {
    double medianMs = 0;
    double worstMs = 0;
    double grownKiB = 0;
};

Figures summarise(std::vector<double> times, double kibBefore, double kibAfter)
{
    std::sort(times.begin(), times.end());
    Figures f;
    f.medianMs = times[times.size() / 2];
    f.worstMs = times.back();
    f.grownKiB = kibAfter - kibBefore;
    return f;
}

Figures benchQCustomPlot(int points)
{
    const double before = heapKiB();
    auto plot = std::make_unique<QCustomPlot>();
    for (int s = 0; s < Series; ++s) {
        QCPGraph *graph = plot->addGraph();
        QVector<QCPGraphData> data(points);
        for (int i = 0; i < points; ++i)
            data[i] = QCPGraphData(i, valueAt(s, i));
        graph->data()->set(data, true);
    }
    plot->xAxis->setRange(0, points + Appends);
    plot->yAxis->setRange(0, 5000);
    plot->resize(800, 600);
    plot->show();
    plot->replot(QCustomPlot::rpImmediateRefresh);
    plot->grab();
    const double after = heapKiB();

    std::vector<double> times;
    QElapsedTimer timer;
    for (int a = 0; a < Appends; ++a) {
        timer.start();
        for (int s = 0; s < Series; ++s)
            plot->graph(s)->addData(points + a, valueAt(s, points + a));
        plot->replot(QCustomPlot::rpImmediateRefresh);
        plot->grab();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return summarise(times, before, after);
}

void print(const char *library, int points, const Figures &f, const Figures &empty)
{
    const double bytesPerValue = (f.grownKiB - empty.grownKiB) * 1024.0 / (double(points) * Series);
    std::printf(
        "%-12s %8d points x %d: append + redraw median %8.2f ms, worst %8.2f ms, "
        "%6.1f bytes a value\n",
        library, points, Series, f.medianMs, f.worstMs, bytesPerValue);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Warm the library up once so that first-use costs (fonts, caches) do not count.
    benchQCustomPlot(100);
    const Figures emptyCustomPlot = benchQCustomPlot(0);
    for (int points : {1000, 10000, 100000})
        print("QCustomPlot", points, benchQCustomPlot(points), emptyCustomPlot);
    return 0;
}
