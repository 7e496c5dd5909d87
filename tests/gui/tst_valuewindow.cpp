#include "gui/app/AppContext.h"
#include "gui/params/ValueWindow.h"

#include <QLabel>
#include <QtTest>

class TestValueWindow : public QObject
{
    Q_OBJECT

private:
    static QLabel *label(ValueWindow &window, const char *stem, int row)
    {
        return window.findChild<QLabel *>(
            QStringLiteral("%1(%2)").arg(QLatin1String(stem)).arg(row));
    }

private slots:
    void rowsFollowSelection_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("smallRow"); // the row whose unit is drawn at 18 pt, -1 none

        QTest::newRow("Z and deg") << 0 << 5 << QStringList{"Z", "deg", "OFF", "OFF"}
                                   << QStringList{"ohm", "deg", "", ""} << -1;
        QTest::newRow("Delt on model 4") << 4 << 0x4205 << QStringList{"Z", "deg", "Rs", "Delt"}
                                         << QStringList{"ohm", "deg", "ohm", "\nS/m"} << 3;
        QTest::newRow("Delt kept for model 2")
            << 2 << 0x4205 << QStringList{"Z", "deg", "Rs", "OFF"}
            << QStringList{"ohm", "deg", "ohm", ""} << -1;
    }

    void rowsFollowSelection()
    {
        QFETCH(int, model);
        QFETCH(int, mask);
        QFETCH(QStringList, names);
        QFETCH(QStringList, units);
        QFETCH(int, smallRow);

        AppContext ctx;
        ctx.modelIndex = model;
        ctx.selection = ParamSelection{qint16(mask), 4};
        ValueWindow window(ctx);
        window.dispParameter();
        for (int row = 0; row < ValueWindow::Rows; ++row) {
            QCOMPARE(label(window, "Lbl_Para", row)->text(), names.at(row));
            QCOMPARE(label(window, "Lbl_tani", row)->text(), units.at(row));
            QCOMPARE(label(window, "Lbl_tani", row)->font().pointSize(), row == smallRow ? 18 : 36);
        }
    }

    void unitSizeReturnsAfterDelt()
    {
        AppContext ctx;
        ctx.modelIndex = 4;
        ctx.selection = ParamSelection{0x4000, 1};
        ValueWindow window(ctx);
        window.dispParameter();
        QCOMPARE(label(window, "Lbl_tani", 0)->font().pointSize(), 18);

        ctx.selection = ParamSelection{5, 2};
        window.dispParameter();
        for (int row = 0; row < ValueWindow::Rows; ++row)
            QCOMPARE(label(window, "Lbl_tani", row)->font().pointSize(), 36);
        QCOMPARE(ctx.valueRows.rowUnit(0), QStringLiteral("ohm"));
    }

    // A burst of values is shown from the event loop, never value by value, and the last
    // value of each row is the one left on screen.
    void dispMeasShowsLatestValue()
    {
        AppContext ctx;
        ValueWindow window(ctx);
        window.dispParameter();
        for (int i = 0; i < 1000; ++i) {
            window.dispMeas(QStringLiteral("%1k").arg(i), 0);
            window.dispMeas(QStringLiteral("%1m").arg(i), 1);
        }
        window.dispMeas(QStringLiteral("ignored"), 4);
        QCOMPARE(label(window, "Lbl_MeasValue", 0)->text(), QString());

        QTRY_COMPARE(label(window, "Lbl_MeasValue", 0)->text(), QStringLiteral("999k"));
        QCOMPARE(label(window, "Lbl_MeasValue", 1)->text(), QStringLiteral("999m"));
        QCOMPARE(label(window, "Lbl_MeasValue", 2)->text(), QString());
    }

    // A new layout clears the values, including one still waiting to be shown.
    void dispParameterClearsValues()
    {
        AppContext ctx;
        ValueWindow window(ctx);
        window.dispParameter();
        window.dispMeas(QStringLiteral("12.345k"), 0);
        QTRY_COMPARE(label(window, "Lbl_MeasValue", 0)->text(), QStringLiteral("12.345k"));

        window.dispMeas(QStringLiteral("1.0000k"), 1);
        window.dispParameter();
        QCOMPARE(label(window, "Lbl_MeasValue", 0)->text(), QString());
        QTest::qWait(3 * ValueWindow::RepaintIntervalMs);
        QCOMPARE(label(window, "Lbl_MeasValue", 1)->text(), QString());
    }

    void operatorCannotClose()
    {
        AppContext ctx;
        ValueWindow window(ctx);
        QVERIFY(!(
            ValueWindow::subWindowFlags() &
            (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint)));
        window.show();
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        window.setClosable(true);
        QVERIFY(window.close());
    }
};

QTEST_MAIN(TestValueWindow)
#include "tst_valuewindow.moc"
