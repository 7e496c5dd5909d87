/*
 * Feeds short texts to readResultText and checks the table it builds: kind, sweep mode, captions,
 * passes and the rows with their texts. The header line decides how the rows are read, so it has
 * to come before them; settings lines may stand in front of it. A refused text gives no table, and
 * the fault then holds the line, the reason and whether a header was found at all.
 */
#include "core/results/ResultFileText.h"

#include <QtTest>

// Result files read back as the rows their runs reported: sweeps with settings lines, a time
// column, monitor columns and repeated passes; interval files across midnight; faults with
// their lines, and texts of another kind told apart from faulty result files.
class tst_ResultFileText : public QObject
{
    Q_OBJECT

private slots:
    void repeatedSweepWithSettingsAndMonitor()
    {
        const QString text = QStringLiteral(
            "Freq    ,1.0000kHz\r\n"
            "Level   ,V /  1.000V\r\n"
            "Measurement Time,Frequency,Z,deg,Vmoni,Imoni\r\n"
            "10:00:00,100,:MEAS 1.5915E+03,-8.9E+01,1.0E+00,6.2E-04\r\n"
            "10:00:01,1000,,-8.9E+01,1.0E+00,6.2E-03\r\n"
            "Freq    ,1.0000kHz\r\n"
            "Level   ,V /  1.000V\r\n"
            "Measurement Time,Frequency,Z,deg,Vmoni,Imoni\r\n"
            "10:01:00,100,99999E+99,-8.8E+01,1.0E+00,6.2E-04\r\n");
        ResultFileFault fault;
        const std::optional<ResultTable> table = readResultText(text, &fault);
        QVERIFY2(table, qPrintable(fault.message()));
        QCOMPARE(table->kind, ResultTable::Kind::Sweep);
        QCOMPARE(table->sweepMode, SweepMode::Frequency);
        // Six columns give two captions: time, setting and monitor columns are kept out of the
        // values, so valueTexts has two entries per row.
        QCOMPARE(table->captions, (QStringList{"Z", "deg"}));
        // The repeated header opens the second pass. The settings lines in front of it are not
        // rows, so 2 + 1 measurements make three.
        QCOMPARE(table->passes, 2);
        QCOMPARE(table->rows.size(), 3);
        QCOMPARE(table->rows[0].settingValue, QStringLiteral("100"));
        // Replies are kept as written, with the instrument's header, and the overflow in the last
        // row stays text as well.
        QCOMPARE(table->rows[0].valueTexts(), (QStringList{":MEAS 1.5915E+03", "-8.9E+01"}));
        QCOMPARE(table->rows[1].valueTexts(), (QStringList{"", "-8.9E+01"})); // empty kept empty
        QCOMPARE(table->rows[2].pass, 2);
        QCOMPARE(table->rows[2].valueTexts().first(), QStringLiteral("99999E+99"));
    }

    // A spreadsheet's "CSV UTF-8" starts with a byte-order mark; the writer quotes a reply
    // field that holds a comma or a quote.
    void byteOrderMarkAndQuotedFields()
    {
        // Split without regard to quotes, "1,0" would give the row five fields under a header of
        // four and the text would be refused. The second row also shows that a monitor field need
        // not be a number.
        const QString text = QChar(0xFEFF) + QStringLiteral(
                                                 "Frequency,\"Z\",deg,Vmoni\r\n"
                                                 "100,\"1.0E+03\",-89,\"1,0\"\r\n"
                                                 "200,2.0E+03,-88,\"a \"\"b\"\"\"\r\n");
        ResultFileFault fault;
        const std::optional<ResultTable> table = readResultText(text, &fault);
        QVERIFY2(table, qPrintable(fault.message()));
        QCOMPARE(table->captions, (QStringList{"Z", "deg"}));
        QCOMPARE(table->rows.size(), 2);
        QCOMPARE(table->rows[0].settingValue, QStringLiteral("100"));
        QCOMPARE(table->rows[0].valueTexts(), (QStringList{"1.0E+03", "-89"}));
        QCOMPARE(table->rows[1].valueTexts(), (QStringList{"2.0E+03", "-88"}));
    }

    void voltageSweepOfOneParameter()
    {
        // A caller that does not want the reason may pass nullptr for the fault.
        const std::optional<ResultTable> table =
            readResultText(QStringLiteral("Voltage,Cs\n0.5,1.0E-09\n1.0,1.1E-09\n"), nullptr);
        QVERIFY(table);
        QCOMPARE(table->sweepMode, SweepMode::VoltageV);
        QCOMPARE(table->rows.size(), 2);
        QCOMPARE(table->rows[1].valueTexts(), QStringList{"1.1E-09"});
    }

    void intervalAcrossMidnight()
    {
        // The time column has no date, so a time earlier than the one before it must count as the
        // next day. 00:00:01 is 1000 ms and the start 86398000 ms; with a day of 86400000 ms
        // added, 3000 ms have passed.
        const std::optional<ResultTable> table =
            readResultText(QStringLiteral(
                               "Measurement Time,Z\r\n23:59:58,1.0E+03\r\n23:59:59,1.0E+03\r\n"
                               "00:00:01,1.1E+03\r\n"),
                           nullptr);
        QVERIFY(table);
        QCOMPARE(table->kind, ResultTable::Kind::Interval);
        QCOMPARE(table->rows.size(), 3);
        QCOMPARE(table->rows[1].elapsedMs, 1000);
        QCOMPARE(table->rows[2].elapsedMs, 3000);
    }

    void faults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("noHeader");
        QTest::newRow("three columns are no result file") << "# f, Re, Im\n100,1,-2\n"
                                                          << 0 << "no header line" << true;
        QTest::newRow("value not a number") << "Frequency,Z,deg\n100,1.0E+03,-89\n200,abc,-89\n"
                                            << 3 << "\"abc\" is not a number" << false;
        QTest::newRow("too few fields") << "Frequency,Z,deg\n100,1.0E+03\n"
                                        << 2 << "2 fields where the header has 3" << false;
        QTest::newRow("setting not a number") << "Frequency,Z,deg\nx100,1,2\n"
                                              << 2 << "\"x100\" is not a setting value" << false;
        QTest::newRow("time not a time") << "Measurement Time,Z\n25:00:00,1\n"
                                         << 2 << "is not a time" << false;
        QTest::newRow("other header later") << "Frequency,Z,deg\n100,1,2\nFrequency,Rs,X\n"
                                            << 3 << "header differs" << false;
        // The header is known here, so noHeader stays false although the file has no rows and the
        // fault no line.
        QTest::newRow("header only") << "Frequency,Z,deg\r\n" << 0 << "no measurements" << false;
        // One unknown caption is enough for the line not to count as a header, so the text is
        // treated as another kind and not as a faulty result file.
        QTest::newRow("unknown parameter") << "Frequency,Z,Foo\n100,1,2\n"
                                           << 0 << "no header" << true;
    }
    void faults()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, reason);
        QFETCH(bool, noHeader);
        ResultFileFault fault;
        QVERIFY(!readResultText(text, &fault));
        QCOMPARE(fault.line, line);
        // Only part of the reason is compared, so wording around it may change; the whole reason
        // is printed when the part is missing.
        QVERIFY2(fault.reason.contains(reason), qPrintable(fault.reason));
        QCOMPARE(fault.noHeader, noHeader);
        if (line > 0)
            QVERIFY(fault.message().startsWith(QStringLiteral("line %1: ").arg(line)));
    }
};

// Unlike the guiless main of the other tests, this one creates a GUI application object when the
// test is built with Qt's GUI modules.
QTEST_MAIN(tst_ResultFileText)
#include "tst_resultfiletext.moc"
