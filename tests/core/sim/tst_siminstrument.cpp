/*
 * Tests a simulated instrument from the inside outwards. Command lines go straight to its
 * interpreter and the reply bytes are compared; value texts and the impedance model are checked on
 * their own. Then a host serves the simulator on a pseudo-terminal, and the program's serial link,
 * connection check, acquisition and settings query run against it as they would against a device.
 * The fault tests use the same path to see how the link reports silence, garbage, a hang-up and a
 * late reply. Settings persist between the lines sent to one simulator, so the lines sent first
 * shape the reply under test.
 */
#include "core/instrument/Acquisition.h"
#include "core/instrument/Commands.h"
#include "core/instrument/Connection.h"
#include "core/link/SerialLink.h"
#include "core/params/ValueText.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sim/DutModel.h"
#include "core/sim/PtyHost.h"
#include "core/sim/SimInstrument.h"

#include <QtTest>

// The simulated instrument: its command interpreter line by line, its impedance model, and
// serving over a pseudo-terminal through the program's own serial link.
class tst_SimInstrument : public QObject
{
    Q_OBJECT

private slots:
    void commandReplies_data()
    {
        QTest::addColumn<QStringList>("before"); // lines sent first, replies ignored
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("variant");
        const QString m = QStringLiteral("7660");
        // A null string as variant is reported as 0 in the identification reply.
        const QString noVariant;

        QTest::newRow("idn") << QStringList() << "*IDN?" << QByteArray("TALVO,7660,0,1.00\n") << m
                             << noVariant;
        QTest::newRow("idn variant 16")
            << QStringList() << "*idn?" << QByteArray("TALVO,7660,16,1.00\n") << m << "16";
        QTest::newRow("idn other model")
            << QStringList() << "*IDN?" << QByteArray("TALVO,7680,0,1.00\n") << "7680" << noVariant;
        // Headers are on at the start, which is why later rows begin with HEAD OFF: without it the
        // reply carries the command name before the value.
        QTest::newRow("headers until HEAD OFF")
            << QStringList() << "FREQ?" << QByteArray(":FREQ 1000\n") << m << noVariant;
        // Commands on one line run from left to right, so the header setting already holds for the
        // query behind it. HEAD OFF itself answers nothing.
        QTest::newRow("head off then idn on one line")
            << QStringList() << ":HEAD OFF;*IDN?" << QByteArray("TALVO,7660,0,1.00\n") << m
            << noVariant;
        QTest::newRow("mixed case and long form")
            << QStringList{":HEAD OFF", ":FREQUENCY 2500"} << "Freq?" << QByteArray("2500\n") << m
            << noVariant;
        QTest::newRow("level mode")
            << QStringList{"HEAD OFF", "LEV CC"} << "LEV?" << QByteArray("CC\n") << m << noVariant;
        // Several queries on one line give one reply line, with the answers joined by semicolons
        // in the order asked.
        QTest::newRow("level values")
            << QStringList{"HEAD OFF", "LEV:VOLT 0.5", "LEV:CVOLT 0.25", "LEV:CCURR 0.002"}
            << "LEV:VOLT?;LEV:CVOLT?;LEV:CCURR?" << QByteArray("0.5;0.25;0.002\n") << m
            << noVariant;
        QTest::newRow("limit") << QStringList{"HEAD OFF", "LIM ON", "LIM:VOLT 2", "LIM:CURR 0.05"}
                               << "LIM?;LIM:VOLT?;LIM:CURR?" << QByteArray("ON;2;0.05\n") << m
                               << noVariant;
        // Choosing a range by number also turns automatic ranging off; a fresh simulator answers
        // ON, as the next row shows.
        QTest::newRow("fixed range") << QStringList{"HEAD OFF", "RANG 3"} << "RANG:AUTO?;RANG?"
                                     << QByteArray("OFF;3\n") << m << noVariant;
        QTest::newRow("defaults of the settings query")
            << QStringList{"HEAD OFF"} << "RANG:AUTO?;CORR:OPEN?;CORR:SHOR?;TRIG:DELA?;AVER?;SPEE?"
            << QByteArray("ON;OFF;OFF;0;1;MED\n") << m << noVariant;
        QTest::newRow("corrections, delay, average, speed")
            << QStringList{"HEAD OFF",      "CORR:OPEN ON", "CORRECTION:SHORT ON",
                           "TRIG:DELA 0.1", "AVER 8",       "SPEE FAST"}
            << "CORR:OPEN?;CORR:SHOR?;TRIG:DELA?;AVER?;SPEE?" << QByteArray("ON;ON;0.1;8;FAST\n")
            << m << noVariant;
        QTest::newRow("scale short and long forms silent")
            << QStringList{"HEAD OFF"} << ":SCALE OFF;SCAL OFF;COMP OFF" << QByteArray() << m
            << noVariant;
        // Unknown commands and unknown queries leave no empty field in the reply: the line holds
        // just the answer to FREQ?.
        QTest::newRow("unknown commands ignored")
            << QStringList{"HEAD OFF"} << "BOGUS 12;:NOPE?;FREQ?" << QByteArray("1000\n") << m
            << noVariant;
        QTest::newRow("display parameters")
            << QStringList{"HEAD OFF", ":PAR1 Cs", ":PAR2 PHAS", ":PAR3 RS", ":PAR4 OFF"}
            << "PAR1?;PAR2?;PAR3?;PAR4?" << QByteArray("CS;PHAS;RS;OFF\n") << m << noVariant;
        // The two numbers are bit masks for items 0 to 7 and from 8 on. 40 = 8 + 32 selects items
        // 3 and 5, and 2 selects item 8 + 1 = 9. With 50 milliohm and 100 nF at 1 kHz, D is 2 * pi
        // * 1000 * 0.05 * 1e-7 = 3.1416E-05.
        QTest::newRow("measurement items in ascending index")
            << QStringList{"HEAD OFF", "MEAS:ITEM 40,2"} << "MEAS?" // D (5), Cs (3), Rs (9)
            << QByteArray("1.0000E-07,3.1416E-05,5.0000E-02\n") << m << noVariant;
        QTest::newRow("external trigger")
            << QStringList{"HEAD OFF", "MEAS:ITEM 1,0", "TRIG EXT"} << "*TRG;MEAS?"
            << QByteArray("1.5915E+03\n") << m << noVariant;
        // 64 in the second mask is bit 6, thus item 14. Without variant 16 it is left out of the
        // reply and takes no field, so just the impedance of item 0 comes back.
        QTest::newRow("Delt only on model 4")
            << QStringList{"HEAD OFF", "MEAS:ITEM 1,64"} << "MEAS?" << QByteArray("1.5915E+03\n")
            << m << noVariant;
        QTest::newRow("Delt on model 4") << QStringList{"HEAD OFF", "MEAS:ITEM 0,64"} << "MEAS?"
                                         << QByteArray("1.9739E-06\n") << m << "16";
        // The figures agree with 1 V behind 100 ohm in series with the part: 1 / sqrt(100.05^2 +
        // 1591.5^2) gives 6.2708E-04 A, which times 1591.5 ohm gives 0.99803 V.
        QTest::newRow("monitor in V mode")
            << QStringList{"HEAD OFF", "FREQ 1000", "LEV V", "LEV:VOLT 1"} << "DISP:MONI?"
            << QByteArray("9.9803E-01,6.2708E-04\n") << m << noVariant;
        // In CC mode the set current flows unchanged, and the voltage is 0.001 A * 1591.5 ohm =
        // 1.5915 V.
        QTest::newRow("monitor in CC mode")
            << QStringList{"HEAD OFF", "LEV CC", "LEV:CCURR 0.001"} << "DISP:MONI?"
            << QByteArray("1.5915E+00,1.0000E-03\n") << m << noVariant;
    }
    void commandReplies()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, line);
        QFETCH(QByteArray, reply);
        QFETCH(QString, model);
        QFETCH(QString, variant);
        SimOptions options;
        options.model = model;
        options.variant = variant;
        // A new simulator for each row, so no setting carries over from the row before.
        SimInstrument sim(options);
        for (const QString &command : before)
            sim.handleLine(command);
        QCOMPARE(sim.handleLine(line), reply);
    }

    void measurementFollowsFrequency()
    {
        SimOptions options;
        options.dut = QStringLiteral("resistor");
        SimInstrument sim(options);
        sim.handleLine(QStringLiteral(":HEAD OFF;MEAS:ITEM 1,0"));
        QCOMPARE(sim.handleLine(QStringLiteral("MEAS?")), QByteArray("1.0000E+03\n"));
        sim.handleLine(
            QStringLiteral("MEAS:ITEM 4,0")); // deg: the lead inductance shows at high frequency
        const double low = sim.handleLine(QStringLiteral("MEAS?")).toDouble();
        sim.handleLine(QStringLiteral("FREQ 1E6"));
        const double high = sim.handleLine(QStringLiteral("MEAS?")).toDouble();
        // A reply that is not a number would read as 0 and fail the first condition.
        QVERIFY(low > 0 && high > low);
    }

    void valueText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 12345.0 << "1.2345E+04";
        QTest::newRow("negative small") << -4.5678e-7 << "-4.5678E-07";
        QTest::newRow("zero") << 0.0 << "0.0000E+00";
        // The exponent has two digits. What does not fit is shown by a fixed text without a
        // decimal point that keeps the sign; infinity gets the same text.
        QTest::newRow("overflow") << 1e120 << "99999E+99";
        QTest::newRow("negative overflow") << -1e120 << "-99999E+99";
        QTest::newRow("infinite") << qInf() << "99999E+99";
        // Too small for a two-digit exponent, the value becomes a plain zero.
        QTest::newRow("underflow shown as zero") << 1e-120 << "0.0000E+00";
    }
    void valueText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(instrumentValueText(value), text);
    }

    void cellIsASemicircle()
    {
        // R + (R parallel C): Rs from 110 ohm at low to 10 ohm at high frequency, X <= 0,
        // and at the characteristic frequency the top of the semicircle (X = -50 ohm).
        DutModel cell(QStringLiteral("cell"));
        // Index 9 is the series resistance and 12 the reactance. At 0.01 Hz the capacitor hardly
        // conducts, which leaves 10 + 100 = 110 ohm; at 100 MHz it shorts the 100 ohm and leaves
        // 10.
        QVERIFY(qAbs(cell.parameter(9, 0.01) - 110.0) < 0.01);
        QVERIFY(qAbs(cell.parameter(9, 1e8) - 10.0) < 0.01);
        // 100 ohm and 10 uF give about 159 Hz. There the parallel pair is 100 / (1 + j) = 50 -
        // 50j, so with the 10 ohm in series the resistance is 60 and the reactance -50.
        const double fc = 1.0 / (2.0 * M_PI * 100.0 * 10e-6);
        QVERIFY(qAbs(cell.parameter(12, fc) + 50.0) < 1e-6);
        QVERIFY(qAbs(cell.parameter(9, fc) - 60.0) < 1e-6);
    }

    void servedOverPseudoTerminal()
    {
        SimOptions options;
        options.model = QStringLiteral("7660");
        options.variant = QStringLiteral("16");
        PtyHost host(options);
        // The device path exists once the host has started, so the link is opened after this.
        QVERIFY(host.start());
        QVERIFY(host.devicePath().startsWith(QLatin1String("/dev/")));
        SerialLink link;
        QVERIFY(link.openDevice(host.devicePath()));
        QCOMPARE(Connection::checkConnection(link, 2000), Connection::CheckResult::Answered);
        // Model 7660 together with variant 16 must give the separate index M7660v16, not M7660.
        QCOMPARE(Connection::identifyModel(link).modelIndex, ModelIndex::M7660v16);
        // Mask 1 | 8 selects items 0 and 3, impedance and series capacitance, hence a count of 2
        // and the two values compared below.
        Connection::initLcr(link, ParamSelection{qint16(1 | 8), 2}, ModelIndex::M7660v16);
        // The external trigger has to be set before the combined trigger and measure command that
        // acquire sends next.
        link.sendLine(Cmd::trigExt());
        Acquisition::Reading reading;
        QCOMPARE(Acquisition::acquire(link, Cmd::trgMeas(), true, reading), ReadStatus::Line);
        QCOMPARE(reading.values.mid(0, 2), (QStringList{"1.5915E+03", "1.0000E-07"}));
        // 1.0000E-07 is shown with a prefix: 100.00 nano.
        QCOMPARE(formatValue(reading.values.at(1)), QStringLiteral("100.00n"));
        QCOMPARE(reading.monitor, (QStringList{"9.9803E-01", "6.2708E-04"}));

        InstrumentSettings settings;
        QCOMPARE(settings.query(link, ModelIndex::M7660v16), ReadStatus::Line);
        QCOMPARE(settings.freqText, QStringLiteral("1000Hz"));
        QCOMPARE(settings.speedText, QStringLiteral("MED"));

        // Closing and reopening the port is no hang-up for the instrument.
        link.closePort();
        // The host keeps serving the same path while no one has it open, so the second opening
        // finds the instrument again.
        QVERIFY(link.openDevice(host.devicePath()));
        QCOMPARE(Connection::checkConnection(link, 2000), Connection::CheckResult::Answered);
        host.stop();
    }

    void faultModes_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("status");
        QTest::newRow("silent") << int(SimOptions::Fault::Silent) << int(ReadStatus::TimedOut);
        // Garbage still ends as a line, so the link reports success; telling it from a proper
        // answer is left to whoever reads the text.
        QTest::newRow("garbage") << int(SimOptions::Fault::Garbage) << int(ReadStatus::Line);
        // A hang-up is reported as a failure at once distinct from silence, which ends as a
        // timeout.
        QTest::newRow("hang-up") << int(SimOptions::Fault::HangUp) << int(ReadStatus::Failed);
        QTest::newRow("slow") << int(SimOptions::Fault::Slow) << int(ReadStatus::TimedOut);
    }
    void faultModes()
    {
        QFETCH(int, fault);
        QFETCH(int, status);
        SimOptions options;
        options.fault = SimOptions::Fault(fault);
        // Must stay well above the 300 ms read limit below, or the slow reply would arrive in time
        // and the row would no longer time out.
        options.slowMs = 1000;
        PtyHost host(options);
        QVERIFY(host.start());
        SerialLink link;
        QVERIFY(link.openDevice(host.devicePath()));
        link.sendLine(QStringLiteral(":HEAD OFF;*IDN?"));
        QString line;
        ReadLimits limits;
        limits.timeoutMs = 300;
        QCOMPARE(int(link.readLine(line, limits)), status);
        // The status alone would not tell garbage from a good reply, so the text is checked too:
        // something arrived, but no identification.
        if (SimOptions::Fault(fault) == SimOptions::Fault::Garbage)
            QVERIFY(!line.isEmpty() && !line.contains(QLatin1String("TALVO")));
        host.stop(); // a slow reply in progress does not hold the stop
    }
};

QTEST_GUILESS_MAIN(tst_SimInstrument)
#include "tst_siminstrument.moc"
