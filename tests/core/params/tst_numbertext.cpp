#include "core/params/NumberText.h"

#include <QTest>

#include <cmath>

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("integer") << "42" << 42.0 << true;
        QTest::newRow("exponent") << "1E3" << 1000.0 << true;
        QTest::newRow("lower-case exponent") << "2.5e-3" << 0.0025 << true;
        QTest::newRow("plus sign") << "+5" << 5.0 << true;
        QTest::newRow("minus sign") << "-0.5" << -0.5 << true;
        QTest::newRow("second point ends") << "1.5.2" << 1.5 << true;
        QTest::newRow("minus inside ends") << "1-2" << 1.0 << true;
        // A text without digits reads as 0 and still counts as converted; in this table only the
        // overflow reports failure.
        QTest::newRow("sign alone") << "-" << 0.0 << true;
        QTest::newRow("point alone") << "." << 0.0 << true;
        QTest::newRow("leading blanks, trailing letters") << "  12abc" << 12.0 << true;
        QTest::newRow("empty") << "" << 0.0 << true;
        QTest::newRow("letters") << "abc" << 0.0 << true;
        // An E with no digits after it is left out, so 7 remains.
        QTest::newRow("exponent without digits") << "7E" << 7.0 << true;
        QTest::newRow("leading point") << ".5" << 0.5 << true;
        QTest::newRow("trailing point") << "3." << 3.0 << true;
        QTest::newRow("exponent overflow") << "1E999" << 0.0 << false;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, ok);
        // Starts as the opposite of the expected flag, so a function that never sets it fails the
        // test.
        bool converted = !ok;
        // The :: is needed: inside this slot the plain name means the slot itself, not the
        // function under test.
        QCOMPARE(::leadingNumber(text, &converted), value);
        QCOMPARE(converted, ok);
    }

    // A measured value as received: plain, or after the instrument's header.
    void replyNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "1.5915E+04" << 1.5915e4 << true;
        QTest::newRow("blanks") << " -9.0000E+01 " << -90.0 << true;
        QTest::newRow("header") << ":MEAS 1.5915E+04" << 1.5915e4 << true;
        QTest::newRow("overflow") << "99999E+99" << 99999e99 << true;
        QTest::newRow("word") << "abc" << 0.0 << false;
        // A leading number is not taken for a header, so this is refused and not read as 2.
        QTest::newRow("two numbers") << "1 2" << 0.0 << false;
        QTest::newRow("header without number") << ":MEAS x" << 0.0 << false;
        QTest::newRow("empty") << "" << 0.0 << false;
    }
    void replyNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, ok);
        bool converted = !ok;
        QCOMPARE(::replyNumber(text, &converted), value);
        QCOMPARE(converted, ok);
    }

    // The reading rule reads the meter's plain replies on a short path of its own: it must
    // give the very double of the general rule, and leave everything else to that rule.
    void readingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("scientific") << "1.5915E+04";
        QTest::newRow("negative") << "-9.0000E+01";
        QTest::newRow("plus sign") << "+1.2345E-03";
        QTest::newRow("fixed") << "-90.000";
        QTest::newRow("integer") << "42";
        QTest::newRow("trailing point") << "3.";
        QTest::newRow("lower-case exponent") << "2.5e-3";
        QTest::newRow("overflow reply") << "99999E+99";
        QTest::newRow("negative overflow") << "-99999E+99";
        QTest::newRow("not a short decimal") << "0.1000000000000000055511151231257827";
        QTest::newRow("17 digits") << "1.2345678901234567E-300";
        QTest::newRow("subnormal") << "4.9E-324";
        QTest::newRow("too large") << "1E999";
        QTest::newRow("too small") << "1E-999";
        QTest::newRow("leading point") << ".5";
        QTest::newRow("blanks") << " 1.0E+03 ";
        QTest::newRow("header") << ":MEAS 1.5915E+04";
        QTest::newRow("exponent without digits") << "7E";
        QTest::newRow("sign alone") << "-";
        QTest::newRow("empty") << "";
        QTest::newRow("word") << "abc";
    }
    void readingNumber()
    {
        QFETCH(QString, text);
        bool ok = false;
        const double general = text.trimmed().toDouble(&ok);
        const double read = ::readingNumber(text);
        if (!ok) {
            QVERIFY2(std::isnan(read), qPrintable(QString::number(read)));
            return;
        }
        // 0.0 and -0.0 compare equal, so the sign is checked separately.
        QCOMPARE(std::signbit(read), std::signbit(general));
        QCOMPARE(read, general);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        // Ties go to the even neighbour: 0.5 gives 0 and 2.5 gives 2, where rounding away from
        // zero would give 1 and 3.
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("-0.5") << -0.5 << 0.0;
        QTest::newRow("-1.5") << -1.5 << -2.0;
        QTest::newRow("2.6") << 2.6 << 3.0;
        QTest::newRow("2.4") << 2.4 << 2.0;
    }
    void roundHalfEven()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(::roundHalfEven(value), rounded);
    }

    void generalNumberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1000") << 1000.0 << "1000";
        QTest::newRow("42.5") << 42.5 << "42.5";
        QTest::newRow("0.001") << 0.001 << "0.001";
        QTest::newRow("100.04") << 100.04 << "100.04";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("one million") << 1000000.0 << "1000000";
        // In doubles the sum is 0.30000000000000004; the extra digit lies past the fifteenth and
        // drops out.
        QTest::newRow("binary fraction noise cut at 15 digits") << 0.1 + 0.2 << "0.3";
        // The usual %g format would switch to an exponent here (1e-05); this text must stay plain,
        // while 1.5e-7 below takes the exponent form.
        QTest::newRow("smallest current step stays plain") << 0.00001 << "0.00001";
        QTest::newRow("tiny in exponent form") << 1.5e-7 << "1.5E-07";
        QTest::newRow("large frequency") << 120000000.0 << "120000000";
    }
    void generalNumberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(::generalNumberText(value), text);
    }

    void singleText_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 0.5f << "0.5";
        QTest::newRow("ten") << 10.0f << "10";
        // Widened to double, 0.1f is about 0.10000000149, so the text must be cut to a float's
        // precision.
        QTest::newRow("tenth") << 0.1f << "0.1";
        QTest::newRow("negative placement") << -350.0f << "-350";
        QTest::newRow("seven digits") << 1234567.0f << "1234567";
    }
    void singleText()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(::singleText(value), text);
        // The text must also read back to the same float, so nothing is lost in writing it.
        QCOMPARE(text.toFloat(), value);
    }
};

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
