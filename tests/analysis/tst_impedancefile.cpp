/*
 * Feeds short sweep texts to readImpedanceText and checks what comes back: a spectrum with its
 * source label and counts of left-out readings, or a fault message. The two table-driven tests
 * take their rows from the matching _data slot, which Qt Test runs first. One table states a
 * single impedance in many notations, so its rows share one expected value; the other pairs bad
 * texts with the exact message. A separate test follows one mixed text through the reader and then
 * through keepBand, which narrows the same spectrum in place.
 */
#include "analysis/ImpedanceFile.h"

#include <QtTest>

#include <complex>
#include <numbers>

// Reading spectra: every parameter pair of a sweep file that gives the complex impedance, the
// three-column form, what spreadsheets and the writer add (a byte-order mark, quotes), overflow,
// empty and zero readings, band limits, and faults with their lines.
class tst_ImpedanceFile : public QObject
{
    Q_OBJECT

private slots:
    // One row at 1 kHz of the impedance 3 - 4j ohm (|Z| 5, -53.130 deg) in each pair.
    void parameterPairs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("source");
        const double w = 2 * std::numbers::pi * 1000;
        const std::complex<double> z(3, -4);
        // 1 / (3 - 4j) = (3 + 4j) / 25, so G is 0.12 S and B is 0.16 S.
        const std::complex<double> y = 1.0 / z;
        // Ten decimals in E notation keep the rounding of the text far below the 1e-6 ohm allowed
        // when the impedance is compared.
        const auto n = [](double v) { return QString::number(v, 'E', 10); };
        // From X = -1 / (w Cs): with X = -4 and w = 6283.2 this gives about 39.8 uF, positive
        // because the reactance is capacitive.
        const double cs = -1.0 / (w * z.imag());
        // The parallel form takes its capacitance from the susceptance: 0.16 / 6283.2 is about
        // 25.5 uF, so Cs and Cp differ for the same impedance.
        const double cp = y.imag() / w;
        // 3 / 4 = 0.75. G / B = 0.12 / 0.16 gives the same ratio, so d serves the Cs and the Cp
        // rows alike.
        const double d = z.real() / std::abs(z.imag());
        const QString deg = n(std::arg(z) * 180 / std::numbers::pi);
        QTest::newRow("Z deg") << "Frequency,Z,deg\n1000," + n(5) + "," + deg << "Z, deg";
        QTest::newRow("time column, monitor, CR LF")
            << "Measurement Time,Frequency,Z,deg,Vmoni,Imoni\r\n12:00:01,1000," + n(5) + "," + deg +
                   ",1.0000E+00,1.0000E-03\r\n"
            << "Z, deg";
        QTest::newRow("Rs X") << "Frequency,Rs,X\n1000,3,-4"
                              << "Rs, X";
        QTest::newRow("G B") << "Frequency,G,B\n1000," + n(y.real()) + "," + n(y.imag()) << "G, B";
        QTest::newRow("Y deg") << "Frequency,Y,deg\n1000," + n(std::abs(y)) + "," + deg << "Y, deg";
        QTest::newRow("Cs D") << "Frequency,Cs,D\n1000," + n(cs) + "," + n(d) << "Cs, D";
        QTest::newRow("Cs Q") << "Frequency,Cs,Q\n1000," + n(cs) + "," + n(1 / d) << "Cs, Q";
        // The columns stand as Cs, Rs but the label reads "Rs, Cs": it follows the pair's own
        // order, not the file's.
        QTest::newRow("Rs Cs") << "Frequency,Cs,Rs\n1000," + n(cs) + ",3"
                               << "Rs, Cs";
        QTest::newRow("Cp Rp") << "Frequency,Cp,Rp\n1000," + n(cp) + "," + n(1 / y.real())
                               << "Cp, Rp";
        QTest::newRow("Cp D") << "Frequency,Cp,D\n1000," + n(cp) + "," + n(d) << "Cp, D";
        QTest::newRow("Cp G") << "Frequency,Cp,G\n1000," + n(cp) + "," + n(y.real()) << "Cp, G";
        // The unit in brackets must not hinder recognising the column, and it does not appear in
        // the label.
        QTest::newRow("sheet captions with units")
            << "Frequency,Z(ohm),deg(deg)\n1000," + n(5) + "," + deg << "Z, deg";
        QTest::newRow("settings lines first")
            << "LEVEL   ,1.000V\nLIM     ,OFF\nFrequency,Rs,X\n1000,3,-4"
            << "Rs, X";
        QTest::newRow("byte-order mark before the header")
            << QChar(0xFEFF) + QStringLiteral("Frequency,Rs,X\r\n1000,3,-4\r\n") << "Rs, X";
        // With no header line the mark touches the first number, which must still parse as 1000.
        QTest::newRow("byte-order mark before the first row")
            << QChar(0xFEFF) + QStringLiteral("1000,3,-4\n") << "Re Z, Im Z";
        QTest::newRow("values with the instrument's header")
            << "Frequency,Rs,X\n1000,:RS 3.0000E+00,:X -4.0000E+00"
            << "Rs, X";
        // The last field reads 1,0 "V" once unquoted. Splitting at its comma would give five
        // fields under a header of four.
        QTest::newRow("quoted fields, a comma inside one")
            << "Frequency,\"Rs\",X,Vmoni\n\"1000\",\"3\",-4,\"1,0 \"\"V\"\"\"\n"
            << "Rs, X";
        QTest::newRow("three columns, quoted") << "\"1000\"\t\"3\"\t\"-4\"\n"
                                               << "Re Z, Im Z";
        QTest::newRow("three columns") << "1000,3,-4\n"
                                       << "Re Z, Im Z";
        QTest::newRow("three columns, tabs, header, comments")
            << "# exported\nfreq\tre\tim\n# more\n1000\t3\t-4\n"
            << "Re Z, Im Z";
        QTest::newRow("three columns, blanks") << "  1e3   3.0  -4.0  "
                                               << "Re Z, Im Z";
    }
    void parameterPairs()
    {
        QFETCH(QString, text);
        QFETCH(QString, source);
        ImpedanceFileFault fault;
        const std::optional<ImpedanceSweep> spectrum =
            readImpedanceText(text.toStdString(), &fault);
        // Stops the test here on a fault, since the checks below dereference the optional.
        QVERIFY2(spectrum, fault.message().c_str());
        QCOMPARE(QString::fromStdString(spectrum->source), source);
        QCOMPARE(spectrum->size(), std::size_t(1));
        QCOMPARE(spectrum->frequency[0], 1000.0);
        QVERIFY2(std::abs(spectrum->z[0] - std::complex<double>(3, -4)) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2")
                                .arg(spectrum->z[0].real())
                                .arg(spectrum->z[0].imag())));
    }

    void leftOutAndBand()
    {
        const std::string text =
            "Frequency,Rs,X\n"
            "100,1,-100\n"
            "200,99999E+99,-50\n"
            "300,,\n"
            "400,1,-25\n"
            "500,1,-99999E+99\n"
            "600,0,0\n" // a short: no relative residual can weigh it
            // A repeated sweep's second pass starts with its header again.
            "Frequency,Rs,X\n"
            "1000,1,-10\n";
        // The fault pointer may be null when the caller does not need the message.
        std::optional<ImpedanceSweep> spectrum = readImpedanceText(text, nullptr);
        QVERIFY(spectrum);
        // The rows at 100, 400 and 1000 Hz remain; an overflow in either field drops its row, and
        // the repeated header is no fault.
        QCOMPARE(spectrum->size(), std::size_t(3));
        QCOMPARE(spectrum->overflowCount, 2);
        QCOMPARE(spectrum->emptyCount, 1);
        QCOMPARE(spectrum->zeroCount, 1);
        QCOMPARE(readImpedanceText("1,0,0\n2,1,1\n", nullptr)->zeroCount, 1);
        // Of 100, 400 and 1000 Hz only 400 lies within 150 to 500, so two more points are counted
        // as out of band.
        spectrum->keepBand(150, 500);
        QCOMPARE(spectrum->size(), std::size_t(1));
        QCOMPARE(spectrum->frequency[0], 400.0);
        QCOMPARE(spectrum->outOfBandCount, 2);
    }

    void faults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "the file holds no impedance readings";
        QTest::newRow("comments only") << "# nothing\n"
                                       << "the file holds no impedance readings";
        QTest::newRow("voltage sweep") << "Voltage,Z,deg\n1,2,3"
                                       << "line 1: the file is a sweep of Voltage; impedance "
                                          "spectra come from frequency sweeps";
        QTest::newRow("no pair") << "Frequency,Z,Cs\n1000,1,2"
                                 << "line 1: the parameters of this sweep do not give the complex "
                                    "impedance; it needs Z with deg, Rs with X, G with B, Y with "
                                    "deg, Rs with Cs or Ls, Cs or Ls with D or Q, or Cp or Lp with "
                                    "Rp, G, D or Q";
        QTest::newRow("short row") << "Frequency,Rs,X\n100,1,2\n200,1\n"
                                   << "line 3: 2 fields where the header has 3";
        QTest::newRow("bad value") << "Frequency,Rs,X\n100,1,abc\n"
                                   << "line 2: \"abc\" is not a number";
        // This row also has one field too many; the expected message shows that the frequency is
        // judged before the field count.
        QTest::newRow("bad frequency") << "Frequency,Rs,X\n100,1,2\nfast,1,2,3\n"
                                       << "line 3: \"fast\" is not a frequency";
        QTest::newRow("zero frequency") << "Frequency,Rs,X\n0,1,2\n"
                                        << "line 2: the frequency \"0\" is not above 0";
        // Unlike a sweep file with named parameters, the three-column form accepts a header only
        // ahead of its data.
        QTest::newRow("three columns, second header")
            << "f,re,im\n1,2,3\nf,re,im\n"
            << "line 3: expected three numbers (frequency, Re Z, Im Z), found \"f,re,im\"";
        QTest::newRow("three columns, four fields")
            << "1,2,3\n1,2,3,4\n"
            << "line 2: expected three numbers (frequency, Re Z, Im Z), found \"1,2,3,4\"";
        QTest::newRow("negative frequency") << "-5 1 2\n"
                                            << "line 1: the frequency \"-5\" is not above 0";
        // Unprintable characters are shown as question marks, one for each of the two here, which
        // keeps the message readable.
        QTest::newRow("control characters")
            << QString::fromLatin1("1,2,3\n\x01\x02\n")
            << "line 2: expected three numbers (frequency, Re Z, Im Z), found \"??\"";
    }
    void faults()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        ImpedanceFileFault fault;
        QVERIFY(!readImpedanceText(text.toStdString(), &fault));
        // The whole text is compared, so rewording a message in the reader means changing its row
        // here too.
        QCOMPARE(QString::fromStdString(fault.message()), message);
    }
};

// The generated main needs no display. The moc include after it supplies the meta-object code for
// a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_ImpedanceFile)
#include "tst_impedancefile.moc"
