/*
 * Pins how instrument replies and computed numbers become short display texts with SI prefixes. A
 * reply such as 1.2345E+04 is reshaped as text by formatValue, and shownValue pairs that text with
 * the number read from the reply itself; siValueText starts from a double and rounds it. The
 * catalogue tests fix the prefix rows and the parameter lists by position, so an entry moved in a
 * table is noticed here. The tests share no state and need no particular order.
 */
#include "core/params/Catalogue.h"
#include "core/params/NumberText.h"
#include "core/params/ValueText.h"

#include <QTest>

#include <cmath>

class TestValueText : public QObject
{
    Q_OBJECT

private slots:
    // Scientific replies have one digit before the point. The point moves right by the distance
    // from the exponent down to the next multiple of three: E+04 is one above E+03, hence 12.345k,
    // and E-07 is two above E-09, hence -456.78n. The digits themselves are kept as sent, without
    // rounding.
    void formatValue_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sci E+04") << "1.2345E+04"
                                  << "12.345k";
        QTest::newRow("sci E+03") << "1.2345E+03"
                                  << "1.2345k";
        QTest::newRow("sci E+05") << "1.2345E+05"
                                  << "123.45k";
        QTest::newRow("sci E-01") << "9.8765E-01"
                                  << "987.65m";
        QTest::newRow("sci negative E-07") << "-4.5678E-07"
                                           << "-456.78n";
        // A value that needs no prefix ends in a blank, the prefix text of the E+00 row, so a
        // shortened value has a character in the prefix's place here too.
        QTest::newRow("sci E+00 ends in a blank") << "5.0000E+00"
                                                  << "5.0000 ";
        QTest::newRow("sci E+02 ends in a blank") << "1.2345E+02"
                                                  << "123.45 ";
        QTest::newRow("sci E+08") << "1.2345E+08"
                                  << "123.45M";
        QTest::newRow("sci E-15") << "1.2345E-15"
                                  << "1.2345f";
        // With two or three digits before the point, the point stays where it is and the exponent
        // is swapped for its prefix.
        QTest::newRow("eng E+03") << "123.45E+03"
                                  << "123.45k";
        QTest::newRow("eng negative E-06") << "-12.345E-06"
                                           << "-12.345u";
        QTest::newRow("eng E+00") << "12.345E+00"
                                  << "12.345 ";
        // 1.2345E+04 is shortened but this reply is not, so the form of the mantissa counts and
        // not the exponent alone.
        QTest::newRow("eng exponent not a multiple of 3") << "123.45E+04"
                                                          << "123.45E+04";
        QTest::newRow("overflow") << "99999E+99"
                                  << "999999";
        // The text no longer tells the two overflows apart. The sign survives in the number of
        // ShownValue, which the "negative overflow" row further down checks.
        QTest::newRow("negative overflow drops the sign") << "-99999E+99"
                                                          << "999999";
        QTest::newRow("minus without exponent stays") << "-12.34"
                                                      << "-12.34";
        // E+09 lies one above the highest row, E+08, so the reply is handed on whole rather than
        // given a wrong prefix.
        QTest::newRow("no row") << "1.2345E+09"
                                << "1.2345E+09";
        QTest::newRow("negative, no row keeps the sign") << "-1.2345E+09"
                                                         << "-1.2345E+09";
        QTest::newRow("lower-case exponent passes") << "1.2345e+04"
                                                    << "1.2345e+04";
        // This reply and the next two are shorter than an exponent such as E+04, so the conversion
        // must not count on having four characters to cut off.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("single character") << "5"
                                          << "5";
        QTest::newRow("minus and E only") << "-E"
                                          << "-E";
        QTest::newRow("text") << "OFF"
                              << "OFF";
    }
    void formatValue()
    {
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        // The leading :: reaches the free function. Inside this class the plain name means the
        // slot, which takes no argument, and the call would not compile.
        QCOMPARE(::formatValue(reply), shown);
    }

    // What the value window gets: the display text, and the reply's own number for its trend
    // (never read back from the display text). An overflow keeps its size and is told apart; a
    // reply with the instrument's header in front is no number here.
    void shownValueCarriesTheReplyNumber_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number"); // NaN: no number
        QTest::addColumn<bool>("overflow");
        const double none = std::nan("");
        QTest::newRow("kilo") << "1.2345E+04"
                              << "12.345k" << 12345.0 << false;
        QTest::newRow("nano, negative") << "-4.5678E-07"
                                        << "-456.78n" << -4.5678e-7 << false;
        // Text and number are separate results: no prefix fits E+09, yet the number is still read.
        QTest::newRow("passed through unshortened") << "1.2345E+09"
                                                    << "1.2345E+09" << 1.2345e9 << false;
        // The header is not stripped here, so a good value behind it still gives NaN. The readers
        // of result files differ: for them :RS 3.0E+00 counts as 3.
        QTest::newRow("after an instrument header") << ":MEAS 1.5915E+04"
                                                    << ":MEAS 1.5915E+04" << none << false;
        // 99999 times 1E+99 is 9.9999e103, which a double can hold, so the number is kept and
        // isOverflowReading has to recognise it, with either sign.
        QTest::newRow("overflow") << "99999E+99"
                                  << "999999" << 9.9999e103 << true;
        QTest::newRow("negative overflow") << "-99999E+99"
                                           << "999999" << -9.9999e103 << true;
        QTest::newRow("not a value") << "OFF"
                                     << "OFF" << none << false;
        QTest::newRow("empty") << ""
                               << "" << none << false;
    }
    void shownValueCarriesTheReplyNumber()
    {
        QFETCH(QString, reply);
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(bool, overflow);
        const ShownValue shown = shownValue(reply);
        QCOMPARE(shown.text, text);
        // A comparison with NaN is false, so the tolerance check could not pass for a missing
        // number and NaN needs its own branch. The tolerance is relative: for 12345 it allows
        // about 1.2e-8.
        if (std::isnan(number))
            QVERIFY(std::isnan(shown.number));
        else
            QVERIFY(std::fabs(shown.number - number) <= 1e-12 * std::fabs(number));
        QCOMPARE(isOverflowReading(shown.number), overflow);
    }

    void sciPrefixTable()
    {
        const auto &table = Catalogue::sciPrefixTable();
        // One row per exponent from E+08 down to E-15 makes 8 + 1 + 15 = 24.
        QCOMPARE(table.size(), 24);
        QCOMPARE(table.first().exponent, QStringLiteral("E+08"));
        QCOMPARE(table.last().exponent, QStringLiteral("E-15"));
        // A missing row would slip through this loop without a failure; the lookups by position
        // below catch that for E-01 and E+06.
        for (const auto &row : table) {
            if (row.exponent == QLatin1String("E-01")) {
                QCOMPARE(row.digits, 2);
                QCOMPARE(row.prefix, QStringLiteral("m"));
            }
            if (row.exponent == QLatin1String("E+06")) {
                QCOMPARE(row.digits, 0);
                QCOMPARE(row.prefix, QStringLiteral("M"));
            }
            // Accepting either spelling in the condition makes a row written E-00 fail in the next
            // check instead of being passed over.
            if (row.exponent == QLatin1String("E-00") || row.exponent == QLatin1String("E+00")) {
                QCOMPARE(row.exponent, QStringLiteral("E+00"));
                QCOMPARE(row.prefix, QStringLiteral(" "));
            }
        }
        // The position is 8 minus the exponent: 8 - (-1) = 9 and 8 - 6 = 2. The digit count is how
        // far the point moves; at position 9 it is 2 - 9 % 3 = 2, which turns 9.8765E-01 into
        // 987.65m.
        QCOMPARE(table.at(9).exponent, QStringLiteral("E-01"));
        QCOMPARE(table.at(2).exponent, QStringLiteral("E+06"));
        // Digit counts 2, 1, 0 repeating from +8 downward.
        for (int i = 0; i < table.size(); ++i)
            QCOMPARE(table.at(i).digits, 2 - i % 3);
    }

    void engPrefixTable()
    {
        const auto &table = Catalogue::engPrefixTable();
        // Steps of three from E+06 to E-15 give 21 / 3 + 1 = 8 rows, with E+00 and its blank at
        // position 2.
        QCOMPARE(table.size(), 8);
        QCOMPARE(table.at(0).exponent, QStringLiteral("E+06"));
        QCOMPARE(table.at(2).prefix, QStringLiteral(" "));
        QCOMPARE(table.at(7).exponent, QStringLiteral("E-15"));
        QCOMPARE(table.at(7).prefix, QStringLiteral("f"));
    }

    // Computed values: five significant digits with an SI prefix, also when rounding carries
    // into the next prefix, for negative values and zero.
    void siValueText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nano") << 2.00062e-8 << "F"
                              << "20.006 nF";
        QTest::newRow("kilo") << 1234.5 << "ohm"
                              << "1.2345 kohm";
        // Rounding adds a digit before the point, so one decimal has to go: 100.00 and not
        // 100.000.
        QTest::newRow("carries to 100") << 99.99999 << "ohm"
                                        << "100.00 ohm";
        // Rounded to five digits, 999.999 is 1000.0, which belongs under the next prefix. A prefix
        // chosen from the unrounded value would be one step too small.
        QTest::newRow("carries to kilo") << 999.999 << "Hz"
                                         << "1.0000 kHz";
        QTest::newRow("negative") << -123.456 << "ohm"
                                  << "-123.46 ohm";
        QTest::newRow("zero") << 0.0 << "ohm"
                              << "0 ohm";
        // Below femto no smaller prefix is used: 1.5e-18 is shown as 0.0015 femto, without zeros
        // to fill up five digits.
        QTest::newRow("below femto") << 1.5e-18 << "F"
                                     << "0.0015 fF";
        // An empty unit turns the prefix off as well: the value stays 0.12346 instead of becoming
        // 123.46 with an m, and no blank is left at the end.
        QTest::newRow("no unit") << 0.123456 << ""
                                 << "0.12346";
    }
    void siValueText()
    {
        QFETCH(double, value);
        QFETCH(QString, unit);
        QFETCH(QString, shown);
        QCOMPARE(::siValueText(value, unit), shown);
    }

    void catalogue()
    {
        // The four lists are parallel, one index standing for one parameter in each, so an entry
        // added or moved in one must be added or moved in the others. Index 14 shows that name and
        // word can differ: Delt and SIGM.
        QCOMPARE(Catalogue::paramNames().size(), 16);
        QCOMPARE(Catalogue::paramWords().size(), 16);
        QCOMPARE(Catalogue::paramUnits().size(), 16);
        QCOMPARE(Catalogue::paramDisplayUnits().size(), 16);
        QCOMPARE(Catalogue::paramWords().at(2), QStringLiteral("PHAS"));
        QCOMPARE(Catalogue::paramWords().at(14), QStringLiteral("SIGM"));
        QCOMPARE(Catalogue::paramNames().at(14), QStringLiteral("Delt"));
        QCOMPARE(Catalogue::paramUnits().at(14), QStringLiteral("S/m"));
        QCOMPARE(Catalogue::paramDisplayUnits().at(14), QStringLiteral("\rS/m"));
        QCOMPARE(Catalogue::paramUnits().at(5), QString());
        QCOMPARE(Catalogue::paramIndexOfName(QStringLiteral("Rs")), 9);
        QCOMPARE(Catalogue::paramIndexOfName(QStringLiteral("OFF")), 15);
        // The lookup minds upper and lower case, and -1 means not found, so a result must be
        // checked before it is used as an index.
        QCOMPARE(Catalogue::paramIndexOfName(QStringLiteral("rs")), -1);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the output of moc has to be included at the
// end or the test would not link.
QTEST_GUILESS_MAIN(TestValueText)
#include "tst_valuetext.moc"
