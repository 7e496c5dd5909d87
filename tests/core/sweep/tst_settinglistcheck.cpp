/*
 * Exercises validateSettingList, which turns the text of a sweep list into setting values or
 * reports one fault with its message, line and selection. The table-driven tests turn model and
 * mode numbers into a range through sweepLimits and hand that range to the validator, giving the
 * maximum a second time as the ceiling. A separate ceiling, the size bound, the decade of the
 * smallest value and the character filter have tests with inputs of their own. The slots share no
 * state, so one can run without the others.
 */
#include "core/Messages.h"
#include "core/sweep/SettingListCheck.h"
#include "core/sweep/SweepLimits.h"

#include "NumberedKinds.h"

#include <QTest>

namespace {
const QString CRLF = QStringLiteral("\r\n");
}

class TstSettingListCheck : public QObject
{
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void faults_data();
    void faults();
    void ceiling();
    void listBound();
    void listDecade_data();
    void listDecade();
    void settingChars();
};

// Qt runs accepted() once for each row here. Column names and types have to match the QFETCH lines
// there, or the fetch fails at run time.
void TstSettingListCheck::accepted_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<double>("listMin");

    QTest::newRow("two lines with line ends") << 2 << 0 << "100\r\n1000\r\n"
                                              << QStringList{"100", "1000"} << 100.0;
    QTest::newRow("no final line end") << 2 << 0 << "1000" << QStringList{"1000"} << 1000.0;
    QTest::newRow("blanks join a number's parts") << 2 << 0 << "1 0 0\r\n"
                                                  << QStringList{"100"} << 100.0;
    // The smallest value comes last here, so listMin has to be found by value and not taken from
    // the first entry, while values keep the typed order.
    QTest::newRow("blank lines vanish")
        << 2 << 0 << "\r\n  \r\n200\r\n\r\n100" << QStringList{"200", "100"} << 100.0;
    // 5.0.1 counts as 5, which is still inside the maximum of 5, and the smallest entry is 1E-1.
    // The expected minimum has to be 0.1f widened to double, about 0.1000000015, because a plain
    // 0.1 is too far off for QCOMPARE.
    QTest::newRow("kept as typed, compared by leading number")
        << 2 << 1 << "5.0.1\r\n+0.5\r\n1E-1" << QStringList{"5.0.1", "+0.5", "1E-1"}
        << double(0.1f);
    QTest::newRow("DC on model 0") << 0 << 0 << "0\r\n" << QStringList{"0"} << 0.0;
    // The typed value equals the maximum, so the upper bound itself has to be allowed.
    QTest::newRow("single-precision top of the current range")
        << 0 << 3 << "0.09999" << QStringList{"0.09999"} << double(0.09999f);
    // Without a CR the LF splits nothing, so 10 and 00 join to 1000. Had it split the line, 10
    // would fall below the minimum of 42 and be refused. SettingListFile differs: there a lone LF
    // does end a line.
    QTest::newRow("a lone LF is dropped like a blank")
        << 2 << 0 << "10\n00" << QStringList{"1000"} << 1000.0;
}

void TstSettingListCheck::accepted()
{
    QFETCH(int, model);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QFETCH(double, listMin);
    const SweepLimits limits = sweepLimits(modelNo(model), modeNo(mode));
    // With the maximum as ceiling too, the ceiling refuses nothing that the range would let
    // through.
    const SettingListCheck check = validateSettingList(text, limits.min, limits.max, limits.max);
    QVERIFY2(check.ok, qPrintable(check.message));
    QCOMPARE(check.settingValues, values);
    QCOMPARE(check.listMin, listMin);
}

void TstSettingListCheck::faults_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("selectionStart"); // -1: nothing selected
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("offending");

    const QString outOfRange = Msg::OutOfRange;
    QTest::newRow("empty") << 2 << 0 << "" << QString(Msg::NoSettingsData) << -1 << 0 << 0 << "";
    QTest::newRow("blanks and line ends only")
        << 2 << 0 << " \r\n\r\n \t" << QString(Msg::NoSettingsData) << -1 << 0 << 0 << "";
    // The first line takes 3 digits and 2 line-end characters, so the second starts at 5 and its
    // comma stands at 6. A bad character is selected alone, whereas a range fault selects the
    // whole value.
    QTest::newRow("comma") << 2 << 0 << "100\r\n1,000\r\n"
                           << QString(Msg::InvalidCharacter) << 6 << 1 << 2 << ",";
    QTest::newRow("letter") << 2 << 0 << "1k" << QString(Msg::InvalidCharacter) << 1 << 1 << 1
                            << "k";
    QTest::newRow("below the minimum, before a CR") << 1 << 0 << "100\r\n41\r\n"
                                                    << outOfRange << 5 << 2 << 2 << "41";
    QTest::newRow("below the minimum, at the end")
        << 1 << 0 << "100\r\n41" << outOfRange << 5 << 2 << 2 << "41";
    QTest::newRow("0.1 above the current range")
        << 0 << 3 << "0.1" << outOfRange << 0 << 3 << 1 << "0.1";
    QTest::newRow("DC refused beyond model 0") << 2 << 0 << "0" << outOfRange << 0 << 1 << 1 << "0";
    QTest::newRow("help text is not the limit")
        << 0 << 1 << "0.005" << outOfRange << 0 << 5 << 1 << "0.005";
    // A minus is an allowed character, so this passes the character check and fails on range, 0
    // being below 0.01.
    QTest::newRow("lone minus reads as 0") << 2 << 1 << "-" << outOfRange << 0 << 1 << 1 << "-";
    // A number that can't be held selects nothing, yet its line and text are still reported.
    QTest::newRow("exponent too large") << 2 << 0 << "100\r\n1E999\r\n"
                                        << QString(Msg::FatalError) << -1 << 0 << 2 << "1E999";
    // 1E300 fits a double but not a float, whose top is about 3.4E38, so it is a fatal error and
    // not a range fault.
    QTest::newRow("beyond single precision")
        << 2 << 0 << "1E300" << QString(Msg::FatalError) << -1 << 0 << 1 << "1E300";
}

void TstSettingListCheck::faults()
{
    QFETCH(int, model);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(int, line);
    QFETCH(QString, offending);
    const SweepLimits limits = sweepLimits(modelNo(model), modeNo(mode));
    const SettingListCheck check = validateSettingList(text, limits.min, limits.max, limits.max);
    QVERIFY(!check.ok);
    QCOMPARE(check.message, message);
    QCOMPARE(check.hasSelection, selectionStart >= 0);
    // For rows with -1 the length column is only a filler and is not compared.
    if (selectionStart >= 0) {
        QCOMPARE(check.selectionStart, selectionStart);
        QCOMPARE(check.selectionLength, selectionLength);
    }
    QCOMPARE(check.lineNumber, line);
    QCOMPARE(check.offendingText, offending);
}

void TstSettingListCheck::ceiling()
{
    // Current sweep on model 2 while the test frequency is above 1 MHz: the ceiling is 0.02.
    const SweepLimits limits = sweepLimits(ModelIndex::M7660, SweepMode::CurrentCC);
    // 0.05 is within the model's 0.09999 but above the ceiling. It starts at 6, after the 4
    // characters of 0.01 and its line end.
    SettingListCheck check = validateSettingList("0.01\r\n0.05\r\n", limits.min, limits.max, 0.02);
    QVERIFY(!check.ok);
    QCOMPARE(check.message, QString(Msg::OutOfRangeForSettings));
    QCOMPARE(check.selectionStart, 6);
    QCOMPARE(check.selectionLength, 4);

    // Out of the model's range gives the range message even when above the ceiling too.
    check = validateSettingList("0.2", limits.min, limits.max, 0.02);
    QCOMPARE(check.message, QString(Msg::OutOfRange));

    // The ceiling is compared in single precision: 0.02 typed equals a ceiling of 0.02.
    QVERIFY(validateSettingList("0.02", limits.min, limits.max, 0.02).ok);
}

// The bound is on room for the text as well as on the number of values: both lists hold the same
// values and differ by one final line end.
void TstSettingListCheck::listBound()
{
    // 32,760 values fit when the last has no line end; a line end after it needs more room.
    QString text;
    // Each entry takes 5 characters, 3 digits and a line end, which makes 163,800 before the last
    // line end is cut off.
    text.reserve(MaxSettingValues * 5);
    for (int i = 0; i < MaxSettingValues; ++i)
        text += QStringLiteral("100\r\n");
    text.chop(2);
    const SweepLimits limits = sweepLimits(ModelIndex::M7660, SweepMode::Frequency);
    const SettingListCheck fits = validateSettingList(text, limits.min, limits.max, limits.max);
    QVERIFY(fits.ok);
    QCOMPARE(fits.settingValues.size(), MaxSettingValues);

    const SettingListCheck over =
        validateSettingList(text + CRLF, limits.min, limits.max, limits.max);
    QVERIFY(!over.ok);
    QCOMPARE(over.message, QString(Msg::FatalError));
}

// The decade is the power of ten at or below the smallest value, with 0.00001 as the lowest
// result. That floor also serves 0, which has no logarithm.
void TstSettingListCheck::listDecade_data()
{
    QTest::addColumn<double>("listMin");
    QTest::addColumn<double>("decade");
    QTest::newRow("42") << 42.0 << 10.0;
    QTest::newRow("100") << 100.0 << 100.0;
    QTest::newRow("0.005") << double(0.005f) << 0.001;
    QTest::newRow("0") << 0.0 << 0.00001;
    QTest::newRow("0.00001") << double(0.00001f) << 0.00001;
    // 0.01f is about 0.0099999998, just under 0.01, so it falls into the decade below.
    QTest::newRow("0.01 held in single precision") << double(0.01f) << 0.001;
    QTest::newRow("120E6") << 120e6 << 100e6;
}

void TstSettingListCheck::listDecade()
{
    QFETCH(double, listMin);
    QFETCH(double, decade);
    // The leading :: is needed because the slot of the same name hides the free function inside
    // the class.
    QCOMPARE(::listDecade(listMin), decade);
}

void TstSettingListCheck::settingChars()
{
    // Tab, CR, LF and the space all fall in this range, which is what lets blanks and line ends
    // through the character check.
    for (char16_t c = 0; c <= 32; ++c)
        QVERIFY(isSettingChar(QChar(c)));
    for (QChar c : QStringLiteral("0123456789+-.Ee"))
        QVERIFY(isSettingChar(c));
    // Code 127 is refused although it is a control character, and so is the typographic minus
    // U+2212, which looks like the accepted hyphen.
    for (QChar c : QStringLiteral(",;/dkx_\x7f\u00e9\u2212"))
        QVERIFY2(!isSettingChar(c), qPrintable(QString(c)));
}

QTEST_GUILESS_MAIN(TstSettingListCheck)
#include "tst_settinglistcheck.moc"
