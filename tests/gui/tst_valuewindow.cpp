#include "NumberedKinds.h"
#include "TestPaths.h"
#include "gui/app/AppContext.h"
#include "gui/params/TrendStrip.h"
#include "gui/params/ValueWindow.h"

#include <QLabel>
#include <QtTest>

#include <cmath>

class TestValueWindow : public QObject
{
    Q_OBJECT

private:
    // A display text as the window gets it, with no number behind it.
    static ShownValue shown(const QString &text) { return {text, std::nan("")}; }

    static QLabel *label(ValueWindow &window, const char *stem, int row)
    {
        return window.findChild<QLabel *>(
            QStringLiteral("%1(%2)").arg(QLatin1String(stem)).arg(row));
    }

    static int textWidth(const QFont &font, const QString &text)
    {
        return QFontMetrics(font).boundingRect(QRect(0, 0, 10000, 10000), 0, text).width();
    }

    // A unit label has its design size where the unit fits at that size in this face, else
    // the largest size at which it fits: a wide substitute face never cuts the unit off.
    static void checkUnitSize(QLabel *unit, int designSize)
    {
        const QFont font = unit->font();
        QFont design = font;
        design.setPointSize(designSize);
        if (textWidth(design, unit->text()) <= unit->width()) {
            QCOMPARE(font.pointSize(), designSize);
        } else {
            QVERIFY(font.pointSize() < designSize);
            QVERIFY(textWidth(font, unit->text()) <= unit->width());
        }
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
        ctx.modelIndex = modelNo(model);
        ctx.selection = ParamSelection{qint16(mask), 4};
        ValueWindow window(ctx);
        window.dispParameter();
        for (int row = 0; row < ValueWindow::Rows; ++row) {
            QCOMPARE(label(window, "Lbl_Para", row)->text(), names.at(row));
            QCOMPARE(label(window, "Lbl_tani", row)->text(), units.at(row));
            checkUnitSize(label(window, "Lbl_tani", row), row == smallRow ? 18 : 36);
        }
    }

    void unitSizeReturnsAfterDelt()
    {
        AppContext ctx;
        ctx.modelIndex = ModelIndex::M7660v16;
        ctx.selection = ParamSelection{0x4000, 1};
        ValueWindow window(ctx);
        window.dispParameter();
        checkUnitSize(label(window, "Lbl_tani", 0), 18);

        ctx.selection = ParamSelection{5, 2};
        window.dispParameter();
        for (int row = 0; row < ValueWindow::Rows; ++row)
            checkUnitSize(label(window, "Lbl_tani", row), 36);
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
            window.dispMeas(shown(QStringLiteral("%1k").arg(i)), 0);
            window.dispMeas(shown(QStringLiteral("%1m").arg(i)), 1);
        }
        window.dispMeas(shown(QStringLiteral("ignored")), 4);
        QCOMPARE(label(window, "Lbl_MeasValue", 0)->text(), QString());

        QTRY_COMPARE(label(window, "Lbl_MeasValue", 0)->text(), QStringLiteral("999k"));
        QCOMPARE(label(window, "Lbl_MeasValue", 1)->text(), QStringLiteral("999m"));
        QCOMPARE(label(window, "Lbl_MeasValue", 2)->text(), QString());
    }

    // No reading is ever clipped, whatever face stands in for Arial: the widest display texts
    // (a sign, seven characters with the prefix) fit their label whole, all four rows in the
    // same size; a longer text passed through unchanged gets a smaller size of its own.
    void widestValuesFit_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("sameSize");
        QTest::newRow("negative reactance and small resistances")
            << QStringList{"-15.915k", "49.999m", "50.003m", "3.1419m"} << true;
        QTest::newRow("widest digits and prefixes")
            << QStringList{"-888.88m", "-888.88M", "-999.99u", "-888.88n"} << true;
        QTest::newRow("overflow and a blank prefix")
            << QStringList{"999999", "-5.0000 ", "-123.45p", "-100.00f"} << true;
        QTest::newRow("text passed through unchanged")
            << QStringList{"-1.2345E+09", "-1.2345E+09", "1.2345k", "-12.34"} << false;
    }

    void widestValuesFit()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, sameSize);
        AppContext ctx;
        ctx.selection = ParamSelection{qint16(0x1205), 4}; // Z, deg, Rs, X
        ValueWindow window(ctx);
        window.dispParameter();
        window.show();
        for (int row = 0; row < ValueWindow::Rows; ++row)
            window.dispMeas(shown(texts.at(row)), row);
        QTRY_COMPARE(label(window, "Lbl_MeasValue", 3)->text(), texts.at(3));
        for (int row = 0; row < ValueWindow::Rows; ++row) {
            QLabel *value = label(window, "Lbl_MeasValue", row);
            const int room = value->contentsRect().width() - value->indent();
            const int width = QFontMetrics(value->font()).horizontalAdvance(texts.at(row));
            QVERIFY2(width <= room, qPrintable(QStringLiteral("%1: %2 px in %3 px at %4 pt")
                                                   .arg(texts.at(row))
                                                   .arg(width)
                                                   .arg(room)
                                                   .arg(value->font().pointSize())));
            QVERIFY(value->font().pointSize() <= 36);
            if (sameSize)
                QCOMPARE(value->font(), label(window, "Lbl_MeasValue", 0)->font());
        }
        // Readings of the ordinary form keep one size in every row.
        QCOMPARE(label(window, "Lbl_MeasValue", 2)->font().pointSize(),
                 label(window, "Lbl_MeasValue", 3)->font().pointSize());
    }

    // A new layout clears the values, including one still waiting to be shown.
    void dispParameterClearsValues()
    {
        AppContext ctx;
        ValueWindow window(ctx);
        window.dispParameter();
        window.dispMeas(shown(QStringLiteral("12.345k")), 0);
        QTRY_COMPARE(label(window, "Lbl_MeasValue", 0)->text(), QStringLiteral("12.345k"));

        window.dispMeas(shown(QStringLiteral("1.0000k")), 1);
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

    // The trend strips: off by default, switched from the context menu's "Show Trend",
    // remembered in the store, and fed with every value shown.
    void trendStrips()
    {
        ConfigStore store(freshTestDir(QStringLiteral("value-trend")) + QStringLiteral("/s.ini"));
        AppContext ctx;
        ctx.store = &store;
        {
            ValueWindow window(ctx);
            window.dispParameter();
            window.show();
            QVERIFY(!window.trendShown());
            QVERIFY(!window.trendStrip(0)->isVisible());
            const int plainHeight = window.height();
            window.setTrendShown(true);
            QVERIFY(window.trendStrip(0)->isVisible());
            QVERIFY(window.height() > plainHeight);
            window.dispMeas(shownValue(QStringLiteral("1.2345E+04")), 0);
            QTRY_COMPARE(window.trendStrip(0)->readingCount(), 1);
            window.dispMeas(shownValue(QStringLiteral("99999E+99")), 0); // overflow: a gap
            QTRY_COMPARE(window.trendStrip(0)->readingCount(), 2);
        }
        QCOMPARE(store.getValueTrend(), 1);
        ValueWindow again(ctx);
        QVERIFY(again.trendShown());
    }
};

QTEST_MAIN(TestValueWindow)
#include "tst_valuewindow.moc"
