/*
 * Checks how a selection, a mask with one bit per parameter plus a count, is split into the low
 * and high numbers of MeasItemBytes, and which bits and how many values remain on a given model.
 * Of the models tried here, only the 7660 variant 16 keeps bit 14, Delt.
 */
#include "core/params/ParamSelection.h"

#include <QTest>

class TestParamSelection : public QObject
{
    Q_OBJECT

private slots:
    void maskFunctions_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("count");
        QTest::addColumn<ModelIndex>("model");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("shownMask");
        QTest::addColumn<int>("values");
        QTest::newRow("Z, deg on the 7610") << 5 << 2 << ModelIndex::M7610 << 5 << 0 << 5 << 2;
        // 0x4205 has bits 0, 2, 9 and 14. Its upper half is 0x42 = 66, and 66 & 0x3F leaves 2: the
        // Delt bit is gone, the shown mask is 0x0205 and the count drops from 4 to 3.
        QTest::newRow("with Delt on the 7660")
            << 0x4205 << 4 << ModelIndex::M7660 << 5 << 2 << 0x0205 << 3;
        QTest::newRow("with Delt on the 7660 variant 16")
            << 0x4205 << 4 << ModelIndex::M7660v16 << 5 << 66 << 0x4205 << 4;
        // Bit 15 (never set by the program) makes the mask negative: the high number is
        // truncated toward zero and, off the 7660 variant 16, masked to six bits.
        QTest::newRow("bit 15 on the 7660 variant 16")
            << int(qint16(0x8001)) << 1 << ModelIndex::M7660v16 << 1 << -127 << int(qint16(0x8001))
            << 1;
        // -127 & 0x3F is 1, yet the shown mask is 1 and not 0x0101, so it cannot be rebuilt from
        // the two numbers.
        QTest::newRow("bit 15 on the 7640")
            << int(qint16(0x8001)) << 1 << ModelIndex::M7640 << 1 << (-127 & 0x3F) << 1 << 1;
    }
    void maskFunctions()
    {
        QFETCH(int, mask);
        QFETCH(int, count);
        QFETCH(ModelIndex, model);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(int, shownMask);
        QFETCH(int, values);
        const ParamSelection selection{qint16(mask), qint16(count)};
        const MeasItemBytes bytes = getMeasItemBytes(selection, model);
        QCOMPARE(bytes.low, low);
        QCOMPARE(bytes.high, high);
        QCOMPARE(int(getParamMask(selection, model)), shownMask);
        QCOMPARE(valueCount(selection, model), values);
    }
};

QTEST_GUILESS_MAIN(TestParamSelection)
#include "tst_paramselection.moc"
