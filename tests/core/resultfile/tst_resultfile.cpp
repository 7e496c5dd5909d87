/*
 * Follows result text from the writer's fields through lines and headers to the numbers that the
 * graph and the fit take from it. The first tests cover quoting, splitting and line ends on their
 * own; the later ones hand the same text to readResultText and readImpedanceText and compare their
 * numbers, fault lines or messages. One test goes through a real recovery file on disk. A change
 * to one reader's rules therefore usually needs the same change in the other.
 */
#include "analysis/ImpedanceFile.h"
#include "core/output/RunRecoveryFile.h"
#include "core/resultfile/ResultFields.h"
#include "core/resultfile/ResultLines.h"
#include "core/results/ResultFileText.h"

#include <QtTest>

#include <cmath>

// What the writer writes, every reader reads back as the same fields; a text's lines as every
// reader takes them; and the graph and the fit accept and refuse the same files, reading the
// same numbers.
class tst_ResultFile : public QObject
{
    Q_OBJECT

private slots:
    void writtenFieldsReadBack_data()
    {
        // The two columns differ just where the writer puts an apostrophe in front of a field.
        // Quotes added around a comma or a quote are gone again after splitting.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("numbers and an empty field")
            << QStringList{"1.0E+03", "-5", "", ".5"} << QStringList{"1.0E+03", "-5", "", ".5"};
        QTest::newRow("a comma and quotes")
            << QStringList{"1,5", "say \"hi\"", "\""} << QStringList{"1,5", "say \"hi\"", "\""};
        // A spreadsheet can take a text that starts with =, +, - or @ for a formula. The
        // apostrophe prevents that and remains part of the field when it is read back.
        QTest::newRow("formulas stay text")
            << QStringList{"=1+1", "-A1", "@x", "+"} << QStringList{"'=1+1", "'-A1", "'@x", "'+"};
        // A sign in front of a complete number is left alone, or negative readings would turn into
        // text. -1.5E lacks the digits of its exponent and -1.5E+3x has a letter behind them, so
        // both get the apostrophe.
        QTest::newRow("signed numbers and texts that nearly are")
            << QStringList{"-.5", "-5.", "+1e-3", "-1.5E", "-E5", "-", "-1.5E+3x"}
            << QStringList{"-.5", "-5.", "+1e-3", "'-1.5E", "'-E5", "'-", "'-1.5E+3x"};
        // Both rules apply to one field: the apostrophe for the =, and quotes for the comma,
        // without which the line would split into three fields.
        QTest::newRow("a formula with a comma")
            << QStringList{"=SUM(A1,B1)", "2"} << QStringList{"'=SUM(A1,B1)", "2"};
        QTest::newRow("a reply with the instrument's header")
            << QStringList{":MEAS 1.5915E+03", "x"} << QStringList{":MEAS 1.5915E+03", "x"};
    }
    void writtenFieldsReadBack()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, read);
        std::string line;
        // Fields are quoted one by one and the commas added outside the quotes. The comma depends
        // on the position and not on the content, so an empty field keeps its place.
        for (int k = 0; k < fields.size(); ++k)
            line += (k > 0 ? "," : "") + quoteResultField(fields.at(k).toStdString());
        QStringList back;
        for (const std::string &field : splitResultLine(line))
            back << QString::fromStdString(field);
        QCOMPARE(back, read);
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        // Where earlier lines end in CR LF, a last line without it counts as cut short and is
        // dropped, since its 1.0 may be the start of 1.0E+03. Texts with plain LF keep their last
        // line.
        QTest::newRow("a row cut short after CR LF lines")
            << QByteArray("a\r\nb\r\n100,1.0") << QStringList{"a", "b"};
        QTest::newRow("LF lines, the last without its end")
            << QByteArray("a\nb") << QStringList{"a", "b"};
        // No earlier line end shows which kind of text this is, so the line is kept.
        QTest::newRow("one line without its end") << QByteArray("a") << QStringList{"a"};
        // The literal is in two pieces because a hex escape takes in the hex digits that follow
        // it: written together, the a would become part of \xBF.
        QTest::newRow("byte-order mark") << QByteArray(
                                                "\xEF\xBB\xBF"
                                                "a\r\n")
                                         << QStringList{"a"};
        // Dropping empty lines would shift the numbers of the lines after them, and faults are
        // reported by line number.
        QTest::newRow("empty lines kept")
            << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
        QTest::newRow("nothing") << QByteArray() << QStringList{};
    }
    void lines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, lines);
        QStringList read;
        for (std::string_view line : resultLines(std::string_view(text.constData(), text.size())))
            read << QString::fromLatin1(line.data(), qsizetype(line.size()));
        QCOMPARE(read, lines);
    }

    // Frequency sweeps of Rs and X: the graph's numbers are Re Z and Im Z of the fit's points.
    void graphAndFitAgree_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("readings"); // -1: both refuse it
        // Counted from 1 and compared for refused texts only; the 0 in the other rows merely fills
        // the column.
        QTest::addColumn<int>("faultLine");
        QTest::newRow("values with the instrument's header")
            << "Frequency,Rs,X\r\n100,:RS 3.0E+00,:X -4.0E+00\r\n200,3.0E+00,-2.0E+00\r\n"
            << 2 << 0;
        // The row has no CR LF and is dropped before its fields matter. Otherwise its lone minus
        // would make both readers refuse the file.
        QTest::newRow("the last row cut by a kill")
            << "Frequency,Rs,X\r\n100,3,-4\r\n200,3,-" << 1 << 0;
        // The settings line before the header is no measurement, and Rs(ohm) has to be recognised
        // as Rs: the captions are expected without units.
        QTest::newRow("a recovery copy: settings, captions with units")
            << "Freq    ,1.0000kHz\r\nFrequency,Rs(ohm),X(ohm),Vmoni(V),Imoni(A)\r\n"
               "100,3,-4,1.0,1.0E-03\r\n"
            << 1 << 0;
        // Columns are found by their captions. Taken by position, the 1.0 of Vmoni would end up as
        // the imaginary part.
        QTest::newRow("monitor columns before a parameter")
            << "Frequency,Rs,Vmoni,X\n100,3,1.0,-4\n"
            << 1 << 0;
        // The graph gets the mark as one character, while toStdString makes three UTF-8 bytes of
        // it for the fit, so each reader has to drop it in its own form.
        QTest::newRow("a time column, quoted fields, a byte-order mark")
            << QChar(0xFEFF) + QStringLiteral(
                                   "Measurement Time,Frequency,\"Rs\",X\r\n"
                                   "10:00:00,\"100\",3,\"-4\"\r\n")
            << 1 << 0;
        // A later header with the same columns is accepted between rows, and the rows of both
        // passes are joined: 1 + 1 = 2 readings.
        QTest::newRow("repeated pass with settings lines")
            << "LEVEL   ,1.000V\nFrequency,Rs,X\n100,3,-4\nLEVEL   ,1.000V\nFrequency,Rs,X\n"
               "200,3,-2\n"
            << 2 << 0;
        QTest::newRow("no number") << "Frequency,Rs,X\n100,3,-4\n200,abc,-4\n" << -1 << 3;
        // The columns are the same but in another order. Read on under the first header, Rs and X
        // would change places, so the header itself is the fault.
        QTest::newRow("a header with other columns later")
            << "Frequency,Rs,X\n100,3,-4\nFrequency,X,Rs\n100,-4,3\n"
            << -1 << 3;
        QTest::newRow("a short row") << "Frequency,Rs,X\n100,3\n" << -1 << 2;
        QTest::newRow("a setting that is no number") << "Frequency,Rs,X\nx1,3,-4\n" << -1 << 2;
    }
    void graphAndFitAgree()
    {
        QFETCH(QString, text);
        QFETCH(int, readings);
        QFETCH(int, faultLine);
        ResultFileFault graphFault;
        const std::optional<ResultTable> table = readResultText(text, &graphFault);
        ImpedanceFileFault fitFault;
        const std::optional<ImpedanceSweep> spectrum =
            readImpedanceText(text.toStdString(), &fitFault);
        if (readings < 0) {
            QVERIFY(!table);
            QVERIFY(!spectrum);
            QCOMPARE(graphFault.line, faultLine);
            QCOMPARE(fitFault.line, faultLine);
            return;
        }
        QVERIFY2(table, qPrintable(graphFault.message()));
        QVERIFY2(spectrum, fitFault.message().c_str());
        QCOMPARE(table->captions, (QStringList{"Rs", "X"}));
        // The row count is checked before the loop so that at(i) stays within the table.
        QCOMPARE(table->rows.size(), readings);
        QCOMPARE(int(spectrum->size()), readings);
        for (int i = 0; i < readings; ++i) {
            const MeasuredReading &row = table->rows.at(i);
            // The table keeps the setting as text, hence the conversion. number(0) and number(1)
            // follow the captions Rs and X, which are the real and the imaginary part.
            QCOMPARE(row.settingValue.toDouble(), spectrum->frequency[std::size_t(i)]);
            QCOMPARE(row.number(0), spectrum->z[std::size_t(i)].real());
            QCOMPARE(row.number(1), spectrum->z[std::size_t(i)].imag());
        }
    }

    // The recovery copy of a run to a sheet, as its store writes it, opens in the graph and the
    // fit: the sheet's captions with units, the settings block, a reply with the header.
    void recoveryCopyReadBack()
    {
        RunRecoveryFile copy;
        QVERIFY2(copy.open(QStringLiteral("Sheet 1")), qPrintable(copy.problem()));
        QVERIFY(copy.writeHead({{"Freq    ", "1.0000kHz"}, {"Level   ", "V /  1.000V"}},
                               {"Frequency", "Rs(ohm)", "X(ohm)", "Vmoni(V)", "Imoni(A)"}));
        QVERIFY(copy.writeRow({"100", ":RS 3.0E+00", "-4.0E+00", "1.0E+00", "1.0E-03"}));
        // The readers treat an overflow differently: the graph's table keeps the row and has two,
        // while the fit leaves the point out, has one and counts the other in overflowCount.
        QVERIFY(copy.writeRow({"200", "99999E+99", "-2.0E+00", "1.0E+00", "1.0E-03"}));
        // The path is fetched before the copy is closed, and close(false) has to leave the file in
        // place, since it is opened again right below.
        const QString path = copy.path();
        copy.close(false);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ResultFileFault graphFault;
        const std::optional<ResultTable> table =
            readResultText(QString::fromLatin1(bytes), &graphFault);
        QVERIFY2(table, qPrintable(graphFault.message()));
        QCOMPARE(table->captions, (QStringList{"Rs", "X"}));
        QCOMPARE(table->rows.size(), 2);
        QCOMPARE(table->rows[0].number(0), 3.0);
        ImpedanceFileFault fitFault;
        const std::optional<ImpedanceSweep> spectrum =
            readImpedanceText(bytes.toStdString(), &fitFault);
        QVERIFY2(spectrum, fitFault.message().c_str());
        QCOMPARE(int(spectrum->size()), 1);
        QCOMPARE(spectrum->overflowCount, 1);
        QCOMPARE(spectrum->z[0], std::complex<double>(3, -4));
    }

    // The fit's curve file read back: its measured points, in the fit and in the graph.
    void fitCurveReadBack()
    {
        // Thirteen comment lines stand before the header, and "# points: 2 from Rs, X" even holds
        // a comma and parameter names, so neither the distance nor such a line may mislead the
        // search for the header.
        const QString text = QStringLiteral(
            "# circuit: R-C\n# weight: modulus\n# points: 2 from Rs, X\n# name  value\n"
            "# R  3 ohm\n# C  1 uF\n# rmse: 0.1 %\n# starts: 8\n# a\n# b\n# c\n# d\n# e\n"
            "Frequency,Re Z,Im Z,Re Z fit,Im Z fit\n100,3,-4,3,-4.1\n200,3,-2,3,-2.1\n");
        ImpedanceFileFault fault;
        const std::optional<ImpedanceSweep> spectrum =
            readImpedanceText(text.toStdString(), &fault);
        QVERIFY2(spectrum, fault.message().c_str());
        QCOMPARE(spectrum->source, std::string("Re Z, Im Z"));
        QCOMPARE(int(spectrum->size()), 2);
        // The fit's column holds -2.1 for this point, so -2 shows that the measured columns were
        // read.
        QCOMPARE(spectrum->z[1], std::complex<double>(3, -2));
        ResultFileFault graphFault;
        QVERIFY(!readResultText(text, &graphFault));
        QVERIFY(graphFault.noHeader); // the graph takes it as a spectrum
    }

    // Files that hold no spectrum: the fit says why, naming the header line; the graph reads
    // the runs (an empty graph message) and names the files of single acquisitions.
    void otherLayoutsNamed_data()
    {
        // An empty graphMessage also means that the graph must accept the text, so this column
        // decides both checks of readResultText below.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("graphMessage");
        QTest::addColumn<QString>("fitMessage");
        const QString fromSweeps = QStringLiteral("impedance spectra come from frequency sweeps");
        const QString single = QStringLiteral(
            "line 1: the file holds single acquisitions; the graph draws sweeps and interval runs");
        QTest::newRow("interval run")
            << "Measurement Time,Rs,X\r\n10:00:00,3,-4\r\n"
            << QString() << "line 1: the file is an interval run; " + fromSweeps;
        QTest::newRow("current sweep after settings")
            << "LEVEL   ,1.000V\r\nCurrent,Rs,X\r\n0.01,3,-4\r\n"
            << QString() << "line 2: the file is a sweep of Current; " + fromSweeps;
        // Rs and X in the second header would be enough for an impedance, but no line gives a
        // frequency. The first header is the one named.
        QTest::newRow("single acquisitions, then other parameters")
            << "Z,deg\r\n1.0E+03,-8.9E+01\r\nRs,X,Vmoni,Imoni\r\n3,-4,1.0,1.0E-03\r\n"
            << single << "line 1: the file holds single acquisitions; " + fromSweeps;
        // With no parameter chosen the lines begin with an empty field. SingleAcquisition writes
        // this layout when just the monitor is on.
        QTest::newRow("single acquisitions of the monitor alone")
            << ",Vmoni,Imoni\r\n,1.0,1.0E-03\r\n"
            << single << "line 1: the file holds single acquisitions; " + fromSweeps;
    }
    void otherLayoutsNamed()
    {
        QFETCH(QString, text);
        QFETCH(QString, graphMessage);
        QFETCH(QString, fitMessage);
        ResultFileFault graphFault;
        QCOMPARE(bool(readResultText(text, &graphFault)), graphMessage.isEmpty());
        // An accepted text must leave the fault's message empty, as the first two rows expect.
        QCOMPARE(graphFault.message(), graphMessage);
        ImpedanceFileFault fault;
        QVERIFY(!readImpedanceText(text.toStdString(), &fault));
        QCOMPARE(QString::fromStdString(fault.message()), fitMessage);
    }
};

QTEST_GUILESS_MAIN(tst_ResultFile)
#include "tst_resultfile.moc"
