/*
 * Drives GraphDialog through its named widgets and checks what it shows, what it writes to the
 * settings store and what it sends to the instrument. An InstrumentRig supplies the context the
 * dialog works on, the store to read back and the list of sent commands. Choices are compared with
 * the store after the dialog has been closed, since closing is what saves them. The last test
 * writes the store directly and follows one flag into the dialog, the live plot and the
 * spreadsheet chart.
 */
#include "InstrumentRig.h"
#include "MemorySpreadsheet.h"
#include "gui/graph/GraphDialog.h"
#include "gui/graph/LivePlotSetup.h"
#include "gui/params/ValueWindow.h"
#include "plot/PlotModel.h"
#include "sheet/SweepChart.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Qt Test finds the tests through the meta-object, so they must stay under private slots; the
// helpers above them are ordinary functions and are not run. A slot whose name ends in _data fills
// the table for the test of the same name.
class TestGraphDialog : public QObject
{
    Q_OBJECT

private:
    // The search is recursive and also finds hidden widgets. It matches type as well as name, so a
    // widget of another class under the right name counts as missing.
    template <typename T>
    static T *control(GraphDialog &dialog, const QString &name)
    {
        T *found = dialog.findChild<T *>(name);
        // qFatal ends the whole run, so callers can use the pointer unchecked. QVERIFY would not
        // compile here, as it returns without a value.
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    // The number pair becomes the object name: parameter 3 with secondary 1 gives "Opt_3(1)".
    static QRadioButton *axisOption(GraphDialog &dialog, int parameter, int secondary)
    {
        return control<QRadioButton>(dialog,
                                     QStringLiteral("Opt_%1(%2)").arg(parameter).arg(secondary));
    }
    // isVisibleTo tells whether the widget would appear if the dialog were shown, so it gives a
    // useful answer even in tests that never call show(). A hidden parent in between makes it
    // false.
    static bool shown(GraphDialog &dialog, const QString &name)
    {
        return control<QWidget>(dialog, name)->isVisibleTo(&dialog);
    }
    // Sends a real press and release to the button, unlike the click() calls elsewhere; both
    // callers show the dialog first.
    static void clickClose(GraphDialog &dialog)
    {
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("Cmd_GraphClose")),
                          Qt::LeftButton);
    }

private slots:
    void freshStoreDefaults()
    {
        InstrumentRig rig(QStringLiteral("graph-fresh"));
        GraphDialog dialog(rig.ctx);
        QCOMPARE(dialog.objectName(), QStringLiteral("Frm_Graph"));
        QVERIFY(control<QRadioButton>(dialog, QStringLiteral("Opt_graph(0)"))->isChecked());
        QVERIFY(!shown(dialog, QStringLiteral("Frm_GraphON")));
        for (const char *name : {"Chk_Xlog", "Chk_Ylog", "Chk_Y2log", "Chk_Ccplot"})
            QVERIFY(!control<QCheckBox>(dialog, QLatin1String(name))->isChecked());
        QVERIFY(control<QCheckBox>(dialog, QStringLiteral("Chk_YInv"))->isChecked());
        // isHidden reads the widget's own state, so a hidden parent alone would not satisfy this
        // check.
        QVERIFY(control<QCheckBox>(dialog, QStringLiteral("Chk_YInv"))->isHidden());
        for (int n = 1; n <= 4; ++n)
            QVERIFY(axisOption(dialog, n, 0)->isChecked());
    }

    void visibilityRules()
    {
        InstrumentRig rig(QStringLiteral("graph-visibility"));
        GraphDialog dialog(rig.ctx);
        control<QRadioButton>(dialog, QStringLiteral("Opt_graph(1)"))->click();
        QVERIFY(shown(dialog, QStringLiteral("Frm_GraphON")));
        QVERIFY(shown(dialog, QStringLiteral("Label1(0)")));
        QVERIFY(shown(dialog, QStringLiteral("Chk_Xlog")));
        QVERIFY(shown(dialog, QStringLiteral("Frame2(3)")));
        QVERIFY(!shown(dialog, QStringLiteral("Chk_YInv")));

        // Ticking the Cole-Cole box swaps the controls: the log boxes and parameter frames go, the
        // inversion box appears, and Label1(0) stays.
        control<QCheckBox>(dialog, QStringLiteral("Chk_Ccplot"))->click();
        for (const char *name : {"Chk_Xlog", "Chk_Ylog", "Chk_Y2log", "Frame2(0)", "Frame2(1)",
                                 "Frame2(2)", "Frame2(3)"})
            QVERIFY2(!shown(dialog, QLatin1String(name)), name);
        QVERIFY(shown(dialog, QStringLiteral("Chk_YInv")));
        QVERIFY(shown(dialog, QStringLiteral("Label1(0)")));

        control<QRadioButton>(dialog, QStringLiteral("Opt_graph(0)"))->click();
        QVERIFY(!shown(dialog, QStringLiteral("Frm_GraphON")));
    }

    // Every choice goes to the store on Close and comes back on the next opening; without the
    // Cole-Cole plot the instrument hears nothing.
    void closeStoresChoices()
    {
        InstrumentRig rig(QStringLiteral("graph-store"));
        {
            // The inner scope destroys this dialog before the second one is built, so the choices
            // can reach it only through what outlives the scope in the rig.
            GraphDialog dialog(rig.ctx);
            dialog.show();
            control<QRadioButton>(dialog, QStringLiteral("Opt_graph(1)"))->click();
            control<QCheckBox>(dialog, QStringLiteral("Chk_Xlog"))->click();
            control<QCheckBox>(dialog, QStringLiteral("Chk_Y2log"))->click();
            axisOption(dialog, 2, 1)->click();
            axisOption(dialog, 4, 1)->click();
            clickClose(dialog);
            QVERIFY(!dialog.isVisible());
        }
        QCOMPARE(rig.store.getGraphOnOff(), 1);
        QCOMPARE(rig.store.getGraphXAxisLog(), 1);
        QCOMPARE(rig.store.getGraphYAxisLog(), 0);
        QCOMPARE(rig.store.getGraphY2AxisLog(), 1);
        QCOMPARE(rig.store.getGraphCcplot(), 0);
        // The test never touches Chk_YInv; it starts checked and is saved as 1 though hidden.
        QCOMPARE(rig.store.getGraphYAxisInv(), 1);
        // The second option of a pair is stored as -1, not 1. Parameters 2 and 4 were switched,
        // which gives 0, -1, 0, -1.
        const int axes[] = {0, -1, 0, -1};
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(rig.store.getGraphParaAxis(n), axes[n - 1]);
        QCOMPARE(rig.sent(), QStringList());

        GraphDialog again(rig.ctx);
        QVERIFY(control<QRadioButton>(again, QStringLiteral("Opt_graph(1)"))->isChecked());
        QVERIFY(control<QCheckBox>(again, QStringLiteral("Chk_Xlog"))->isChecked());
        QVERIFY(!control<QCheckBox>(again, QStringLiteral("Chk_Ylog"))->isChecked());
        QVERIFY(axisOption(again, 2, 1)->isChecked());
        QVERIFY(axisOption(again, 3, 0)->isChecked());
    }

    // Cole-Cole chosen: the instrument is switched to Z, deg, Rs and X even when no graph is
    // made, and a parameter frame hidden by the plot still has its choice stored.
    void coleColeSelectsItsParameters()
    {
        InstrumentRig rig(QStringLiteral("graph-colecole"), ModelIndex::M7610);
        ValueWindow values(rig.ctx);
        // The test does not call dispParameter again after Close, so the label checks at the end
        // depend on this signal.
        QObject::connect(&rig.ctx, &AppContext::valueRowsChanged, &values,
                         &ValueWindow::dispParameter);
        values.dispParameter();

        GraphDialog dialog(rig.ctx);
        dialog.show();
        // Must come before Chk_Ccplot is ticked, the step that hides the parameter frames.
        axisOption(dialog, 3, 1)->click(); // while the frames are visible
        control<QRadioButton>(dialog, QStringLiteral("Opt_graph(1)"))->click();
        control<QCheckBox>(dialog, QStringLiteral("Chk_Ccplot"))->click();
        control<QRadioButton>(dialog, QStringLiteral("Opt_graph(0)"))->click();
        clickClose(dialog);

        QCOMPARE(rig.store.getGraphOnOff(), 0);
        QCOMPARE(rig.store.getGraphCcplot(), 1);
        QCOMPARE(rig.store.getGraphParaAxis(3), -1);
        // The comparison covers order too: four parameter commands, then the item mask as two
        // bytes. Mask 4613 is 18 * 256 + 5, so the low byte 5 goes first and 18 second.
        QCOMPARE(rig.sent(),
                 (QStringList{":PAR1 Z", ":PAR2 PHAS", ":PAR3 RS", ":PAR4 X", "MEAS:ITEM 5,18"}));
        // 4613 is 4096 + 512 + 4 + 1, bits 12, 9, 2 and 0: one bit for each of the four
        // parameters.
        QCOMPARE(int(rig.ctx.selection.mask), 4613);
        QCOMPARE(int(rig.ctx.selection.count), 4);
        const char *names[] = {"Z", "deg", "Rs", "X"};
        for (int row = 0; row < 4; ++row)
            QCOMPARE(values.findChild<QLabel *>(QStringLiteral("Lbl_Para(%1)").arg(row))->text(),
                     QLatin1String(names[row]));
    }

    // Escape and the window's close box act as Close: the dialog goes and its choices are
    // stored, as Close stores them.
    void escapeAndCloseBoxActAsClose_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close box") << false;
    }

    void escapeAndCloseBoxActAsClose()
    {
        QFETCH(bool, escape);
        InstrumentRig rig(QStringLiteral("graph-leave"));
        GraphDialog dialog(rig.ctx);
        dialog.show();
        control<QRadioButton>(dialog, QStringLiteral("Opt_graph(1)"))->click();
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QTRY_VERIFY(!dialog.isVisible());
        // QDialog by default ends with Rejected on Escape or close, so Accepted shows that both
        // ways out go through the dialog's own handling.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(rig.store.getGraphOnOff(), 1);
    }
    // A check box key is on only when it holds 1: the dialog, the live graph and the
    // spreadsheet chart read a stored -1 or 2 alike, as off.
    void storedFlagIsOnOnlyAtOne_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("on");
        // Both -1 and 2 are nonzero, so a plain truth test in any of the three readers would turn
        // them on and fail these rows.
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("2") << 2 << false;
        QTest::newRow("1") << 1 << true;
    }
    void storedFlagIsOnOnlyAtOne()
    {
        QFETCH(int, stored);
        QFETCH(bool, on);
        InstrumentRig rig(QStringLiteral("graph-flag"));
        rig.store.saveGraphOnOff(1);
        rig.store.saveGraphCcplot(stored);
        // The same four bits as mask 4613, with the count set to match.
        rig.ctx.selection = ParamSelection{(1 << 0) | (1 << 2) | (1 << 9) | (1 << 12), 4};
        rig.ctx.valueRows.layout(getParamMask(rig.ctx.selection, rig.ctx.modelIndex));

        GraphDialog dialog(rig.ctx);
        QCOMPARE(control<QCheckBox>(dialog, QStringLiteral("Chk_Ccplot"))->isChecked(), on);

        const PlotModel live(livePlotSetup(rig.ctx, PlotSetup::Kind::Sweep, 4));
        QCOMPARE(live.coleCole(), on);

        MemorySpreadsheet sheet;
        const QString name = QStringLiteral("Frequency Characteristics 1");
        sheet.addWorkbookWithSheets(QStringLiteral("Book1"), {name});
        sheet.setAutomaticLimits(ChartAxis::X, 0, 50);
        sheet.setAutomaticLimits(ChartAxis::Y, -120, 0);
        ChartInput in;
        in.sheetName = name;
        in.row = 21;
        in.captions = QStringList{"Z", "deg", "Rs", "X"};
        in.units = QStringList{"ohm", "deg", "ohm", "ohm"};
        // The chart gets the flag through these options, whereas the dialog and the live plot are
        // given the context.
        in.options = rig.store.graphOptions();
        QVERIFY(buildSweepChart(sheet, in));
        // Guards the first() call below, which needs a non-empty list; a failed QCOMPARE leaves
        // the test here.
        QCOMPARE(sheet.charts().size(), 1);
        // The chart's mode is read from its X axis title: "Rs(Ω)" means Cole-Cole. The title is
        // optional, and a missing one compares unequal, so it counts as off.
        const bool coleColeInCalc =
            sheet.charts().first().axes[ChartAxis::X].title ==
            std::optional<QString>(QStringLiteral("Rs(") + QChar(0x03A9) + QLatin1Char(')'));
        QCOMPARE(coleColeInCalc, on);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(TestGraphDialog)
#include "tst_graphdialog.moc"
