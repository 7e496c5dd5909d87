/*
 * Checks how AdaptiveSweep treats the frequencies a chooser asks for, with a scripted chooser in
 * place of a real search. valuesFor() feeds in the wanted values one at a time, answers each value
 * that comes out with a made-up reading, and collects the texts until the sweep stops. guard()
 * then compares those texts and the reason for the end with the rows of guard_data().
 */
#include "core/sweep/AdaptiveSweep.h"
#include "core/sweep/SweepLimits.h"

#include <QtTest>

namespace {

MeasuredReading rowAt(const QString &value)
{
    MeasuredReading row;
    row.settingValue = value;
    row.setValues({QStringLiteral("1.0000E+03"), QStringLiteral("-9.0000E+01")});
    return row;
}

// The values the sweep gives for a chooser that answers with `wanted` in turn, each row
// measured as asked.
QStringList valuesFor(ModelIndex model, int budget, const QVector<double> &wanted, AdaptiveEnd *end)
{
    // The first wanted value goes in through the constructor, so the chooser starts at index 1;
    // `wanted` must not be empty.
    int next = 1;
    AdaptiveSweep sweep(model, budget, {wanted.first(), AdaptiveEnd::Running},
                        [&](double, const QVector<double> &) {
                            return next < wanted.size()
                                       ? AdaptiveStep{wanted.at(next++), AdaptiveEnd::Running}
                                       : AdaptiveStep{0, AdaptiveEnd::ToleranceMet};
                        });
    QStringList values;
    // There is no reading before the first value, hence the null pointer; each later call hands in
    // the row for the value just given.
    std::optional<QString> value = sweep.nextValue(nullptr);
    while (value) {
        values << *value;
        const MeasuredReading row = rowAt(*value);
        value = sweep.nextValue(&row);
    }
    *end = sweep.end();
    return values;
}

} // namespace

// The adaptive sweep's guard of the chooser's frequencies: the model's steps and limits, none
// twice, the budget.
class TstAdaptiveSweepSteps : public QObject
{
    Q_OBJECT

private slots:
    void guard_data()
    {
        QTest::addColumn<int>("budget");
        QTest::addColumn<QVector<double>>("wanted");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<AdaptiveEnd>("end");

        // 1234.4 goes to a whole number but 56789.4 to a multiple of ten: the step is coarser at
        // the higher frequency.
        QTest::newRow("rounded to the steps")
            << 10 << QVector<double>{1234.4, 56789.4, 1.5e6}
            << QStringList{"1234", "56790", "1500000"} << AdaptiveEnd::ToleranceMet;
        QTest::newRow("kept inside the limits")
            << 10 << QVector<double>{1, 9e6} << QStringList{"42", "5000000"}
            << AdaptiveEnd::ToleranceMet;
        // 1000.2 rounds to 1000, which was already given, so the sweep stops there.
        QTest::newRow("a repeat ends it")
            << 10 << QVector<double>{1000, 2000, 1000.2} << QStringList{"1000", "2000"}
            << AdaptiveEnd::NoFrequencyLeft;
        QTest::newRow("the budget ends it")
            << 2 << QVector<double>{1000, 2000, 3000} << QStringList{"1000", "2000"}
            << AdaptiveEnd::BudgetSpent;
    }

    void guard()
    {
        QFETCH(int, budget);
        QFETCH(QVector<double>, wanted);
        QFETCH(QStringList, values);
        QFETCH(AdaptiveEnd, end);
        AdaptiveEnd ended = AdaptiveEnd::Running;
        QCOMPARE(valuesFor(ModelIndex::M7660, budget, wanted, &ended), values);
        QCOMPARE(ended, end);
    }
};

QTEST_GUILESS_MAIN(TstAdaptiveSweepSteps)
#include "tst_adaptivesweepsteps.moc"
