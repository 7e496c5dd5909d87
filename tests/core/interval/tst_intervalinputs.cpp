/*
 * Pins down how the text of the count and interval boxes is judged and converted. Three
 * table-driven tests cover the range check, the conversion to numbers and the filter for single
 * keys. The functions under test take plain values and are called directly, so no fixture or
 * shared state is needed.
 */
#include "core/interval/IntervalInputs.h"

#include <QTest>

using namespace IntervalInputs;

class TstIntervalInputs : public QObject
{
    Q_OBJECT
private slots:
    void rangeCheck_data();
    void rangeCheck();
    void values_data();
    void values();
    void keyFilter_data();
    void keyFilter();
};

void TstIntervalInputs::rangeCheck_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inRange");
    QTest::newRow("empty counts as 0") << "" << true;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("32000") << "32000" << true;
    QTest::newRow("32001") << "32001" << false;
    QTest::newRow("99999") << "99999" << false;
    // The value is compared before any rounding: rounding a half to even would turn 32000.5 into
    // 32000 and let it through.
    QTest::newRow("fraction at the top") << "32000.5" << false;
    QTest::newRow("leading number only") << "12abc" << true;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("no number") << "abc" << true;
    // An overflowing number is refused, unlike text with no number in it, which passes as 0 does.
    QTest::newRow("exponent too large") << "1E999" << false;
}

void TstIntervalInputs::rangeCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, inRange);
    QCOMPARE(checkCount(text), inRange);
    QCOMPARE(checkInterval(text), inRange);
}

void TstIntervalInputs::values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<float>("interval");
    QTest::addColumn<float>("typed");
    QTest::newRow("empty") << "" << 0 << 0.0f << 0.0f;
    // Only the count is rounded to a whole number, with halves going to the even neighbour: 2.5
    // gives 2, 3.5 gives 4 and 60.5 gives 60.
    QTest::newRow("half rounds to even") << "2.5" << 2 << 2.5f << 2.5f;
    QTest::newRow("3.5 rounds up") << "3.5" << 4 << 3.5f << 3.5f;
    // 0.0004 * 1000 = 0.4 rounds to 0, so the interval becomes 0, while typedInterval still
    // returns what was entered.
    QTest::newRow("thousandfold rounds to 0") << "0.0004" << 0 << 0.0f << 0.0004f;
    // 0.6 rounds to 1, so the interval is not zeroed. It stays 0.0006 and is not raised to 0.001.
    QTest::newRow("thousandfold rounds to 1") << "0.0006" << 0 << 0.0006f << 0.0006f;
    QTest::newRow("60.5") << "60.5" << 60 << 60.5f << 60.5f;
}

void TstIntervalInputs::values()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(float, interval);
    QFETCH(float, typed);
    QCOMPARE(countValue(text), count);
    QCOMPARE(intervalValue(text), interval);
    QCOMPARE(typedInterval(text), typed);
}

void TstIntervalInputs::keyFilter_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QString>("present");
    QTest::addColumn<bool>("countAccepts");
    QTest::addColumn<bool>("intervalAccepts");
    QTest::newRow("digit") << QChar('7') << "1" << true << true;
    QTest::newRow("backspace") << QChar(8) << "1.5" << true << true;
    QTest::newRow("first point") << QChar('.') << "15" << false << true;
    // The text already present decides: a point is taken in the interval box only while there is
    // none yet.
    QTest::newRow("second point") << QChar('.') << "1.5" << false << false;
    QTest::newRow("letter") << QChar('e') << "1" << false << false;
    QTest::newRow("minus") << QChar('-') << "" << false << false;
    QTest::newRow("blank") << QChar(' ') << "" << false << false;
}

void TstIntervalInputs::keyFilter()
{
    QFETCH(QChar, key);
    QFETCH(QString, present);
    QFETCH(bool, countAccepts);
    QFETCH(bool, intervalAccepts);
    QCOMPARE(acceptsCountKey(key), countAccepts);
    QCOMPARE(acceptsIntervalKey(key, present), intervalAccepts);
}

QTEST_APPLESS_MAIN(TstIntervalInputs)
#include "tst_intervalinputs.moc"
