/*
 * Checks the dialog in which up to four measurement parameters are chosen. Box i stands for bit i
 * of the selection mask in the application context. The dialog reads that mask when it is built;
 * clicks change the boxes, and the close button writes mask and count back, sends the matching
 * lines to the instrument and has the value rows laid out again. The model decides whether box 14
 * may be used.
 */
#include "InstrumentRig.h"
#include "NumberedKinds.h"
#include "gui/params/ParamDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

class TestParamDialog : public QObject
{
    Q_OBJECT

private:
    static QCheckBox *box(ParamDialog &dialog, int i)
    {
        return dialog.findChild<QCheckBox *>(QStringLiteral("Chk(%1)").arg(i));
    }
    static QPushButton *closeButton(ParamDialog &dialog)
    {
        return dialog.findChild<QPushButton *>(QStringLiteral("Cmd"));
    }

private slots:
    void opensWithStoredSelection()
    {
        InstrumentRig rig(QStringLiteral("paramdialog-open"), ModelIndex::M7610);
        ParamDialog dialog(rig.ctx);
        QCOMPARE(dialog.objectName(), QStringLiteral("Frm_Para"));
        QCOMPARE(box(dialog, 0)->text(), QStringLiteral(" Z"));
        QCOMPARE(box(dialog, 14)->text(), QStringLiteral("Delt"));
        for (int i = 0; i < ParamDialog::Boxes; ++i) {
            // Boxes 0 and 2 are the stored mask 5 (1 + 4). Box 14 is greyed out because this model
            // does not offer it.
            QCOMPARE(box(dialog, i)->isChecked(), i == 0 || i == 2);
            QCOMPARE(box(dialog, i)->isEnabled(), i != 14);
        }
        QVERIFY(closeButton(dialog)->isEnabled());
        QVERIFY(closeButton(dialog)->isDefault());
    }

    // The rule has two limits: at four checked boxes the unchecked ones are disabled, and at none
    // the close button is. This model offers Delt, so box 14 takes part like the others.
    void clickRule()
    {
        InstrumentRig rig(QStringLiteral("paramdialog-click"), ModelIndex::M7660v16);
        ParamDialog dialog(rig.ctx);
        box(dialog, 3)->click();
        box(dialog, 14)->click(); // four checked: Z, deg, Cs, Delt
        for (int i = 0; i < ParamDialog::Boxes; ++i)
            QCOMPARE(box(dialog, i)->isEnabled(), box(dialog, i)->isChecked());
        // Qt's click() does nothing on a disabled button, so this call shows that the limit holds.
        box(dialog, 5)->click(); // disabled: no fifth choice
        QVERIFY(!box(dialog, 5)->isChecked());

        box(dialog, 3)->click();
        for (int i = 0; i < ParamDialog::Boxes; ++i)
            QVERIFY(box(dialog, i)->isEnabled());

        box(dialog, 0)->click();
        box(dialog, 2)->click();
        QVERIFY(closeButton(dialog)->isEnabled());
        box(dialog, 14)->click(); // the last checked box
        QVERIFY(!closeButton(dialog)->isEnabled());
    }

    void modelWithoutDeltDropsIt()
    {
        InstrumentRig rig(QStringLiteral("paramdialog-nodelt"), ModelIndex::M7660);
        // 0x4205 is bits 0, 2, 9 and 14. This model drops bit 14, so three boxes remain and the
        // limit of four must not be applied.
        rig.ctx.selection = ParamSelection{0x4205, 4};
        ParamDialog dialog(rig.ctx);
        QVERIFY(!box(dialog, 14)->isChecked());
        QVERIFY(!box(dialog, 14)->isEnabled());
        QVERIFY(box(dialog, 13)->isEnabled()); // three checked on screen: the rest stay open
    }

    // Lines come in a fixed order: one PAR line per checked box in ascending order, then
    // MEAS:ITEM, then OFF for the unused slots. MEAS:ITEM carries the low and high byte of the
    // mask: bits 0, 2, 9 and 12 give 4613, or 0x1205, sent as 5,18.
    void closeProgramsInstrument_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("storedMask");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("count");

        QTest::newRow("Z, Cs, D") << 0 << 5 << QList<int>{2, 3, 5}
                                  << QStringList{":PAR1 Z", ":PAR2 Cs", ":PAR3 D", "MEAS:ITEM 41,0",
                                                 ":PAR4 OFF"}
                                  << 41 << 3;
        QTest::newRow("Delt alone on model 4")
            << 4 << 5 << QList<int>{0, 2, 14}
            << QStringList{":PAR1 SIGM", "MEAS:ITEM 0,64", ":PAR2 OFF", ":PAR3 OFF", ":PAR4 OFF"}
            << 0x4000 << 1;
        QTest::newRow("Delt dropped on model 2")
            << 2 << 0x4205 << QList<int>{}
            << QStringList{":PAR1 Z", ":PAR2 PHAS", ":PAR3 Rs", "MEAS:ITEM 5,2", ":PAR4 OFF"}
            << 0x0205 << 3;
        QTest::newRow("four") << 0 << 5 << QList<int>{9, 12}
                              << QStringList{":PAR1 Z", ":PAR2 PHAS", ":PAR3 Rs", ":PAR4 X",
                                             "MEAS:ITEM 5,18"}
                              << 4613 << 4;
    }

    void closeProgramsInstrument()
    {
        QFETCH(int, model);
        QFETCH(int, storedMask);
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, lines);
        QFETCH(int, mask);
        QFETCH(int, count);

        InstrumentRig rig(QStringLiteral("paramdialog-close"), modelNo(model));
        // Count 4 is passed in for every row, even with mask 5, which has two bits. The expected
        // counts follow the checked boxes instead.
        rig.ctx.selection = ParamSelection{qint16(storedMask), 4};
        // Exactly one signal is expected per close, however many boxes were clicked before.
        int relayouts = 0;
        QObject::connect(&rig.ctx, &AppContext::valueRowsChanged, [&] { ++relayouts; });
        ParamDialog dialog(rig.ctx);
        dialog.show();
        for (int i : clicks)
            box(dialog, i)->click();
        QTest::mouseClick(closeButton(dialog), Qt::LeftButton);

        QCOMPARE(rig.sent(), lines);
        QCOMPARE(int(rig.ctx.selection.mask), mask);
        QCOMPARE(int(rig.ctx.selection.count), count);
        QCOMPARE(relayouts, 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The selection reaches the store only at shutdown.
        QCOMPARE(int(rig.store.loadParamSelection().mask), 5);
    }

    // Escape and close() are both refused, so the dialog can't be left without its close button,
    // and nothing is sent in the attempt.
    void onlyCloseLeaves()
    {
        InstrumentRig rig(QStringLiteral("paramdialog-leave"), ModelIndex::M7610);
        ParamDialog dialog(rig.ctx);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        QCOMPARE(rig.sent(), QStringList());
    }
};

QTEST_MAIN(TestParamDialog)
#include "tst_paramdialog.moc"
