#include "TestPaths.h"
#include "gui/app/Dialogs.h"
#include "gui/graph/GraphWindow.h"
#include "plot/PlotCanvas.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QtTest>

namespace {
PlotSetup sweepOfZ()
{
    PlotSetup setup;
    setup.captions = {QStringLiteral("Z")};
    setup.units = {QStringLiteral("ohm")};
    setup.axes.yLog = true;
    return setup;
}

MeasuredRow row(int i, const QString &value)
{
    MeasuredRow r;
    r.settingValue = QString::number(100 + i);
    r.values = {value};
    return r;
}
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
