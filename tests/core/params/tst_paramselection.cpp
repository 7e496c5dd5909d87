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
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("shownMask");
        QTest::addColumn<int>("values");
        QTest::newRow("Z, deg on model 0") << 5 << 2 << 0 << 5 << 0 << 5 << 2;
        QTest::newRow("with Delt on model 2") << 0x4205 << 4 << 2 << 5 << 2 << 0x0205 << 3;
        QTest::newRow("with Delt on model 4") << 0x4205 << 4 << 4 << 5 << 66 << 0x4205 << 4;
        // Bit 15 (never set by the program) makes the mask negative: the high number is
        // truncated toward zero and, off model 4, masked to six bits.
        QTest::newRow("bit 15 on model 4")
            << int(qint16(0x8001)) << 1 << 4 << 1 << -127 << int(qint16(0x8001)) << 1;
        QTest::newRow("bit 15 on model 1")
            << int(qint16(0x8001)) << 1 << 1 << 1 << (-127 & 0x3F) << 1 << 1;
    }
    void maskFunctions()
    {
        QFETCH(int, mask);
        QFETCH(int, count);
        QFETCH(int, model);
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
