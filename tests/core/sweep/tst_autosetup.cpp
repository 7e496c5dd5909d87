/*
 * Table-driven tests for the AutoSetup functions that turn a start, an end and a count into a list
 * of sweep settings. Each slot ending in _data fills a table, and Qt Test then runs the slot of
 * the same name once per row. Rows carry model and mode as plain ints, which modelNo and modeNo
 * convert just before the call. One test joins the parts: it takes a range from sweepLimits,
 * generates a list over it and hands the text to validateSettingList. The last test has no table
 * and follows stored inputs through clampToLimits.
 */
#include "core/Messages.h"
#include "core/sweep/AutoSetup.h"
#include "core/sweep/SettingListCheck.h"

#include "NumberedKinds.h"

#include <QTest>

using namespace AutoSetup;

class TstAutoSetup : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a table with its test by name alone, so renaming one slot without the other
    // leaves the test without its rows.
    void rounding_data();
    void rounding();
    void generation_data();
    void generation();
    void generatedListsPassTheCheck_data();
    void generatedListsPassTheCheck();
    void checks_data();
    void checks();
    void clampOnLoad();
};

void TstAutoSetup::rounding_data()
{
    // The values streamed into a row must match these columns in order and in type. A double
    // column needs 100.0, since a plain 100 is an int and trips an assertion in Qt Test.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("rounded");

    // Model 0: note the two strict comparisons.
    QTest::newRow("m0 12.3456") << 0 << 0 << 12.3456 << 12.35;
    QTest::newRow("m0 100 is not above 100") << 0 << 0 << 100.0 << 100.0;
    // Steps of 0.01 would leave 100.04 as it is, so the result 100.0 shows the coarser step above
    // 100.
    QTest::newRow("m0 100.04") << 0 << 0 << 100.04 << 100.0;
    QTest::newRow("m0 9.87654") << 0 << 0 << 9.87654 << 9.877;
    QTest::newRow("m0 10.0004 above 10") << 0 << 0 << 10.0004 << 10.0;
    // 1234.5 lies midway between two whole numbers and goes to the even 1234; rounding halves up
    // would give 1235.
    QTest::newRow("m0 1234.5 half to even") << 0 << 0 << 1234.5 << 1234.0;
    // The step is 10 here, and 1234.5 tens is again a tie that goes to the even 1234 tens.
    QTest::newRow("m0 12345") << 0 << 0 << 12345.0 << 12340.0;
    // Model 2, and models 1 and 5 which share its range.
    for (int model : {1, 2, 5}) {
        // The step grows with the value: 1000 for 1234567, 100 for 123456, 10 for 12345 and 1 for
        // 1234.56.
        QTest::addRow("model %d 1234567", model) << 0 << model << 1234567.0 << 1235000.0;
        QTest::addRow("model %d 123456", model) << 0 << model << 123456.0 << 123500.0;
        QTest::addRow("model %d 12345", model) << 0 << model << 12345.0 << 12340.0;
        QTest::addRow("model %d 1234.56", model) << 0 << model << 1234.56 << 1235.0;
        QTest::addRow("model %d 42.04", model) << 0 << model << 42.04 << 42.0;
    }
    // Model 3 keeps all six digits, where model 4 in the next row rounds 123456 to 123500. The
    // half again goes to the even number.
    QTest::newRow("m3 nearest 1") << 0 << 3 << 123456.5 << 123456.0;
    QTest::newRow("m4 123456") << 0 << 4 << 123456.0 << 123500.0;
    QTest::newRow("m4 12345") << 0 << 4 << 12345.0 << 12340.0;
    QTest::newRow("m4 1234.5") << 0 << 4 << 1234.5 << 1234.0;
    QTest::newRow("m4 4.04") << 0 << 4 << 4.04 << 4.0;
    QTest::newRow("voltage V") << 1 << 2 << 0.0123456 << 0.012;
    QTest::newRow("voltage CV") << 2 << 3 << 0.0126 << 0.013;
    // Current needs a much finer step than voltage: at 0.001, as fits the two rows above, this
    // value would become 0.
    QTest::newRow("current") << 3 << 2 << 0.000123456 << 0.00012;
}

void TstAutoSetup::rounding()
{
    QFETCH(int, mode);
    QFETCH(int, model);
    QFETCH(double, x);
    QFETCH(double, rounded);
    // QCOMPARE compares doubles with a small relative tolerance, so a result need not match the
    // literal to the last bit.
    QCOMPARE(roundSetting(x, modeNo(mode), modelNo(model)), rounded);
}

void TstAutoSetup::generation_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("log");
    // The expected values are text, so the number format is tested too: 100000 must not turn into
    // exponent form.
    QTest::addColumn<QStringList>("values");

    QTest::newRow("linear 100 to 1000")
        << 0 << 2 << 100.0 << 1000.0 << 10 << false
        << QStringList{"100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"};
    // Four values span three equal ratios: 100000 / 100 is 1000, whose cube root is 10.
    QTest::newRow("log 100 to 100000") << 0 << 2 << 100.0 << 100000.0 << 4 << true
                                       << QStringList{"100", "1000", "10000", "100000"};
    QTest::newRow("voltage 0.01 to 0.02")
        << 1 << 2 << 0.01 << 0.02 << 3 << false << QStringList{"0.01", "0.015", "0.02"};
    // An end below the start is allowed and gives a negative step: (100 - 1000) / 2 = -450, hence
    // 1000, 550, 100.
    QTest::newRow("falling") << 0 << 2 << 1000.0 << 100.0 << 3 << false
                             << QStringList{"1000", "550", "100"};
    QTest::newRow("equal ends") << 3 << 2 << 0.001 << 0.001 << 3 << true
                                << QStringList{"0.001", "0.001", "0.001"};
    // A single value leaves no interval to divide, so the end plays no part and the start keeps
    // all its digits.
    QTest::newRow("count 1 is the start unrounded")
        << 0 << 2 << 123.456789 << 1000.0 << 1 << false << QStringList{"123.456789"};
    QTest::newRow("count 1 logarithmic from 0")
        << 0 << 0 << 0.0 << 1000.0 << 1 << true << QStringList{"0"};
}

void TstAutoSetup::generation()
{
    QFETCH(int, mode);
    QFETCH(int, model);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(int, count);
    QFETCH(bool, log);
    QFETCH(QStringList, values);
    QCOMPARE(generate({start, end, count, log}, modeNo(mode), modelNo(model)), values);
}

void TstAutoSetup::generatedListsPassTheCheck_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("log");
    // Six models, four modes and two spacings make 48 combinations, less the one skipped. That
    // range takes in 0, from which a logarithmic list of several values cannot start.
    for (int model = 0; model <= 5; ++model)
        for (int mode = 0; mode <= 3; ++mode)
            for (bool log : {false, true})
                if (!(log && model == 0 && mode == 0))
                    QTest::addRow("model %d mode %d %s", model, mode, log ? "log" : "lin")
                        << model << mode << log;
}

void TstAutoSetup::generatedListsPassTheCheck()
{
    // Every rounded value over the whole range of a model and mode stays inside its limits.
    QFETCH(int, model);
    QFETCH(int, mode);
    QFETCH(bool, log);
    const SweepLimits limits = sweepLimits(modelNo(model), modeNo(mode));
    const QStringList values =
        generate({limits.min, limits.max, MaxDataCount, log}, modeNo(mode), modelNo(model));
    // Neighbours that round to the same text must both stay in the list, or the size would fall
    // short.
    QCOMPARE(values.size(), MaxDataCount);
    const SettingListCheck check = validateSettingList(values.join(QStringLiteral("\r\n")),
                                                       limits.min, limits.max, limits.max);
    QVERIFY2(check.ok, qPrintable(check.message + QLatin1Char(' ') + check.offendingText));
}

void TstAutoSetup::checks_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("log");
    QTest::addColumn<double>("ceiling");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("checkedCount");

    // The locals hold the field expected to be reported, as ints to match the column. They are not
    // the start, end and count texts of a row.
    const int none = int(Field::None), start = int(Field::Start), end = int(Field::End),
              count = int(Field::Count);
    // Made into QString because the message column holds that type; the same reason explains the
    // explicit conversion in the "log from DC" row.
    const QString range = Msg::OutOfRange, settings = Msg::OutOfRangeForSettings;
    QTest::newRow("good") << 2 << 0 << "100"
                          << "1000"
                          << "10" << false << 5e6 << none << "" << 10;
    QTest::newRow("count 5000") << 2 << 0 << "100"
                                << "1000"
                                << "5000" << false << 5e6 << none << "" << 5000;
    // A fractional count is accepted and reduced to a whole number instead of being refused.
    QTest::newRow("count 2.5 becomes 2") << 2 << 0 << "100"
                                         << "1000"
                                         << "2.5" << false << 5e6 << none << "" << 2;
    QTest::newRow("count 5001") << 2 << 0 << "100"
                                << "1000"
                                << "5001" << false << 5e6 << count << range << 0;
    QTest::newRow("count 0") << 2 << 0 << "100"
                             << "1000"
                             << "0" << false << 5e6 << count << range << 0;
    QTest::newRow("count empty") << 2 << 0 << "100"
                                 << "1000"
                                 << "" << false << 5e6 << count << range << 0;
    QTest::newRow("start below") << 2 << 0 << "41"
                                 << "1000"
                                 << "10" << false << 5e6 << start << range << 0;
    QTest::newRow("end above") << 2 << 0 << "100"
                               << "6E6"
                               << "10" << false << 5e6 << end << range << 0;
    // 2E6 fits the model's range but exceeds this row's ceiling of 1e6, which has its own message.
    // That the start lies above the end is no error.
    QTest::newRow("start above ceiling") << 2 << 0 << "2E6"
                                         << "100"
                                         << "10" << false << 1e6 << start << settings << 0;
    // 6E6 breaks both the range and the ceiling, and the range message must win.
    QTest::newRow("range before ceiling") << 2 << 0 << "6E6"
                                          << "100"
                                          << "10" << false << 1e6 << start << range << 0;
    QTest::newRow("end above ceiling") << 2 << 0 << "100"
                                       << "2E6"
                                       << "10" << false << 1e6 << end << settings << 0;
    // Start and count are both wrong here; only the start is reported, which fixes the order of
    // the checks.
    QTest::newRow("start before count") << 2 << 0 << "1"
                                        << "1000"
                                        << "0" << false << 5e6 << start << range << 0;
    QTest::newRow("log from DC") << 0 << 0 << "0"
                                 << "1000"
                                 << "10" << true << 1e5 << start
                                 << QString(Msg::LogListNeedsPositive) << 0;
    QTest::newRow("linear from DC") << 0 << 0 << "0"
                                    << "1000"
                                    << "10" << false << 1e5 << none << "" << 10;
    // One value needs no logarithm, so 0 is accepted here although the same start fails with a
    // count of 10.
    QTest::newRow("log from DC, one value") << 0 << 0 << "0"
                                            << "1000"
                                            << "1" << true << 1e5 << none << "" << 1;
}

void TstAutoSetup::checks()
{
    QFETCH(int, model);
    QFETCH(int, mode);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, count);
    QFETCH(bool, log);
    QFETCH(double, ceiling);
    QFETCH(int, field);
    QFETCH(QString, message);
    QFETCH(int, checkedCount);
    const Check check =
        checkInputs(start, end, count, log, sweepLimits(modelNo(model), modeNo(mode)), ceiling);
    QCOMPARE(int(check.field), field);
    QCOMPARE(check.message, message);
    // The count is compared only for accepted inputs; the 0 in the failing rows is a filler.
    if (check.ok())
        QCOMPARE(check.inputs.count, checkedCount);
}

void TstAutoSetup::clampOnLoad()
{
    const SweepLimits limits = sweepLimits(ModelIndex::M7660, SweepMode::Frequency);
    Inputs stored; // nothing stored: -1 and -1
    Inputs shown = clampToLimits(stored, limits);
    QCOMPARE(shown.start, 42.0);
    // A stored end of -1 becomes the upper limit, not the nearest one: plain clamping would give
    // 42 for both ends.
    QCOMPARE(shown.end, 5000000.0);
    QCOMPARE(shown.count, 1);

    // Both ends lie outside and move to the limits, 10 up to 42 and 2e8 down to 5000000, while
    // count and spacing are kept.
    stored = {10, 2e8, 7, true}; // values of another instrument
    shown = clampToLimits(stored, limits);
    QCOMPARE(shown.start, 42.0);
    QCOMPARE(shown.end, 5000000.0);
    QCOMPARE(shown.count, 7);
    QVERIFY(shown.logarithmic);

    stored = {100, 1000, 3, false};
    shown = clampToLimits(stored, limits);
    QCOMPARE(shown.start, 100.0);
    QCOMPARE(shown.end, 1000.0);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstAutoSetup)
#include "tst_autosetup.moc"
