/*
 * Starts the command-line tool as a separate process with chosen arguments and compares its exit
 * code, standard output and standard error with the expected ones. Qt Test calls a method ending
 * in _data first, then runs the method of the same name once per row, which fetches its columns
 * with QFETCH. The exit codes keep the failures apart: 1 for refused arguments, 2 for a port that
 * cannot be opened, 3 for an instrument that does not answer, 4 for output that cannot be written,
 * 5 for a missing office program. Without --port the tool works on its simulated instrument, so a
 * port that does not exist shows whether a fault is found before connecting.
 */
#include "CliRunner.h"
#include "DeviceAccess.h"
#include "TestPaths.h"
#include "core/link/PortOpenFailure.h"
#include "core/link/SerialLink.h"
#include "core/output/Destinations.h"

#include <QtTest>

using namespace CliRunner;

// talvo-lcr-cli end to end: the built tool run as a process against its simulated instrument.
class tst_Cli : public QObject
{
    Q_OBJECT

private slots:
    // The third field of the idn is the variant, and the model index depends on it as well as on
    // the model code: 7660 gives 2, but 7660 with variant 16 gives 4. An unknown code such as 9999
    // is no error; it is identified with index 5.
    void identify_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("idn");
        QTest::addColumn<QString>("model");
        QTest::newRow("default simulated 7660") << QStringList() << "TALVO,7660,0,1.00"
                                                << "2";
        QTest::newRow("7660 variant 16")
            << QStringList{"--sim-model", "7660", "--sim-variant", "16"} << "TALVO,7660,16,1.00"
            << "4";
        QTest::newRow("unknown model")
            << QStringList{"--port", "sim", "--sim-model", "9999"} << "TALVO,9999,0,1.00"
            << "5";
    }
    // Standard output must hold exactly the two result lines, so that a script can read it. The
    // notice that the instrument is simulated therefore belongs on standard error.
    void identify()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, idn);
        QFETCH(QString, model);
        const Result r = runTool(QStringList{"identify"} + options);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, (QStringList{"idn: " + idn, "model-index: " + model}));
        QVERIFY2(r.err.contains(QLatin1String("simulated")), qPrintable(r.err));
    }

    // One process serves the simulated instrument on a device while two clients use it one after
    // the other. If a check fails early, the destructor of sim kills the server, so it does not
    // outlive the test.
    void simulateServesAnotherProcess()
    {
        QProcess sim;
        startTool(sim, {"simulate", "--model", "7640", "--dut", "resistor"});
        QVERIFY(sim.waitForStarted());
        // A started process has not necessarily printed anything yet. Only when a whole line is
        // there does readLine give the complete device path.
        QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 10000);
        const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));

        Result r = runTool({"identify", "--port", device});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, (QStringList{"idn: TALVO,7640,0,1.00", "model-index: 1"}));
        // Given a device path, the client treats it as a real port, so the notice that identify()
        // expects must be absent here.
        QVERIFY(!r.err.contains(QLatin1String("simulated")));
        // The port can be opened again by the next client.
        r = runTool({"measure", "--port", device, "--params", "Z"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringList{"Z\t1.0000E+03\t1.0000k\tohm"});

        sim.terminate(); // SIGTERM ends serving
        QVERIFY(sim.waitForFinished(10000));
        // NormalExit together with exit code 0 shows that the tool handles SIGTERM and returns by
        // itself; a process ended by the signal's default action would be reported as CrashExit.
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
    }

    void measureWithMonitor_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("internal") << "int";
        QTest::newRow("external") << "ext";
    }
    // Both triggers must give the same four lines. The columns are the name, the value in
    // scientific form, the value with a prefix, and the unit; D has no unit but keeps its last
    // tab. The monitor values fit the capacitor: 0.99803 V / 627.08 uA is about 1591.5 ohm, which
    // is 1 / (2 pi * 1000 Hz * 100 nF).
    void measureWithMonitor()
    {
        QFETCH(QString, trigger);
        const Result r =
            runTool({"measure", "--params", "D,Cs", "--monitor", "--trigger", trigger});
        QCOMPARE(r.exitCode, 0);
        // Values in ascending parameter index, whatever the order of the list.
        QCOMPARE(r.out,
                 (QStringList{"Cs\t1.0000E-07\t100.00n\tF", "D\t3.1416E-05\t31.416u\t",
                              "Vmoni\t9.9803E-01\t998.03m\tV", "Imoni\t6.2708E-04\t627.08u\tA"}));
    }

    // Delt needs the model that variant 16 selects; on the default model invalidInput expects it
    // to be refused. Only the name and the unit of the line are compared, not the number.
    void measureDeltOnModel4()
    {
        const Result r =
            runTool({"measure", "--params", "Z,Delt", "--sim-variant", "16", "--sim-dut", "cell"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.size(), 2);
        QVERIFY(r.out.at(1).startsWith(QLatin1String("Delt\t")));
        QVERIFY(r.out.at(1).endsWith(QLatin1String("\tS/m")));
    }

    // Compares the raw bytes instead of using runTool, because finish() splits the output at line
    // ends and removes them. The CR LF ends and the names padded to eight characters are part of
    // what is checked here.
    void settingsRows()
    {
        QProcess process;
        startTool(process, {"settings"});
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray out = process.readAllStandardOutput();
        QCOMPARE(out, QByteArray("FREQ    ,1000Hz\r\n"
                                 "V       ,1V\r\n"
                                 "LIM     ,OFF\r\n"
                                 "RANGE   ,AUTO\r\n"
                                 "OPEN    ,OFF\r\n"
                                 "SHORT   ,OFF\r\n"
                                 "DELAY   ,0s\r\n"
                                 "AVE     ,1\r\n"
                                 "SPEED   ,MED\r\n"));
    }

    // Each row holds the arguments and a piece of the message that must name the fault. Most rows
    // give only one fault, so that the message cannot come from another check.
    void invalidInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown parameter") << QStringList{"measure", "--params", "Cs,Foo"} << "Foo";
        QTest::newRow("OFF is no parameter")
            << QStringList{"measure", "--params", "Z,OFF"}
            << "Unknown parameter \"OFF\" in --params; the parameters are Z, Y, deg, Cs, Cp, D, "
               "Ls, Lp, Q, Rs, G, Rp, X, B, Delt.";
        QTest::newRow("five parameters")
            << QStringList{"measure", "--params", "Z,Y,deg,Cs,Cp"} << "1 to 4";
        QTest::newRow("parameter twice") << QStringList{"measure", "--params", "Z,Z"} << "twice";
        // An empty value counts as one parameter with an empty name, so the complaint is about an
        // unknown parameter and not about the number of parameters.
        QTest::newRow("empty list")
            << QStringList{"measure", "--params", ""} << "Unknown parameter";
        // Without simulator options the model index is 2, which has no Delt; measureDeltOnModel4
        // is the counterpart that succeeds.
        QTest::newRow("Delt on model 2") << QStringList{"measure", "--params", "Delt"} << "Delt";
        QTest::newRow("bad trigger") << QStringList{"measure", "--trigger", "bus"} << "int or ext";
        QTest::newRow("unknown option") << QStringList{"identify", "--bogus"} << "bogus";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command";
        QTest::newRow("bad dut") << QStringList{"identify", "--sim-dut", "diode"} << "diode";
        QTest::newRow("bad fault start")
            << QStringList{"identify", "--sim-fault-after", "x"} << "--sim-fault-after";
        QTest::newRow("note of two lines")
            << QStringList{"acquire", "--out", "a.csv", "--note", "cell A\nsecond line"}
            << "--note takes one line";
        QTest::newRow("note too long") << QStringList{"interval", "--note", QString(1001, 'n')}
                                       << "--note takes at most 1000 characters, not 1001.";
        QTest::newRow("sweep note with a tab")
            << QStringList{"sweep", "--auto", "100,1000,3", "--note", "a\tb"} << "--note";
    }
    // No port is given, so arguments wrongly let through would go on to the simulated instrument.
    // The empty standard output shows that no result was printed before the refusal.
    void invalidInput()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Result r = runTool(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // Every numeric option takes a whole number or a plain decimal and nothing else; anything
    // else ends with exit code 1 and a message naming the option and the text, before the port
    // is even opened (a port that does not exist would give exit code 2).
    void badNumericOption_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("range");
        // The wording each option uses for its range. badNumericOption looks for it between ", "
        // and ", not", so a changed limit or phrase in the tool has to be changed here too.
        const QHash<QString, QString> ranges{{"count", "0 to 32000 (0: until interrupted)"},
                                             {"interval", "seconds from 0 to 32000"},
                                             {"step-interval", "seconds from 0 to 32000"},
                                             {"reply-timeout", "seconds above 0 up to 86400"}};
        const QStringList sweep{"sweep", "--mode", "0", "--auto", "100,1000,3"};
        // The reply time-out appears once for each of four commands, since each of them has to
        // refuse bad text. The sweep rows carry a complete --mode and --auto, which leaves the
        // tested option as the only fault.
        const QList<QPair<QStringList, QString>> options{{{"interval"}, "count"},
                                                         {{"interval"}, "interval"},
                                                         {sweep, "step-interval"},
                                                         {sweep, "reply-timeout"},
                                                         {{"interval"}, "reply-timeout"},
                                                         {{"measure"}, "reply-timeout"},
                                                         {{"acquire", "--out", "never-written.csv"},
                                                          "reply-timeout"}};
        // Many of these texts get through a lenient conversion: strtod takes inf, 0x10, 1e3, +5
        // and a leading space, and stops quietly after the 0.5 of 0.5abc. The comma of 1,5 must
        // not pass as a decimal point either.
        const QStringList bad{"abc", "NaN", "inf", "-inf", "0x10", "",    "0.5abc",
                              "1,5", "1e3", " 1",  "1 ",   "+5",   "1e20"};
        // Crosses the 7 options with the 13 texts, which makes 91 rows. The row name contains the
        // command, the option and the quoted text, so a failure can be traced to its combination.
        for (const auto &[command, option] : options) {
            for (const QString &text : bad)
                QTest::addRow("%s --%s \"%s\"", qPrintable(command.first()), qPrintable(option),
                              qPrintable(text))
                    << command + QStringList{"--" + option, text} << option << text
                    << ranges.value(option);
        }
        // 2.5 is a proper decimal and would be fine for --interval, but a count must be whole.
        QTest::newRow("a count of 2.5") << QStringList{"interval", "--count", "2.5"} << "count"
                                        << "2.5" << ranges.value("count");
        QTest::newRow("two points")
            << QStringList{"sweep",      "--mode",          "0",    "--auto",
                           "100,1000,3", "--step-interval", "0.5.5"}
            << "step-interval"
            << "0.5.5" << ranges.value("step-interval");
        // The limits of START and STOP depend on the model and the mode, so the message describes
        // them in words instead of giving numbers.
        const QString limits = QStringLiteral("within the model's limits for the mode");
        // Each entry is the whole --auto value, the one part of it that is wrong, and the range
        // named for that part. For "100,1000,2.5" the message must quote "2.5" and give 1 to 5000,
        // the range of the count. In the last entry START is missing, so an empty text is quoted.
        const QList<std::tuple<QString, QString, QString>>
            autoParts{{"abc,1000,3", "abc", limits},        {"100,NaN,3", "NaN", limits},
                      {"100,0x10,3", "0x10", limits},       {"100,1000,2.5", "2.5", "1 to 5000"},
                      {"100,1000,inf", "inf", "1 to 5000"}, {",1000,3", "", limits}};
        for (const auto &[value, text, range] : autoParts)
            QTest::addRow("--auto %s", qPrintable(value))
                << QStringList{"sweep", "--mode", "0", "--auto", value} << "auto" << text << range;
    }
    void badNumericOption()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, option);
        QFETCH(QString, text);
        QFETCH(QString, range);
        const Result r = runTool(args + QStringList{"--port", "/dev/no-such-lcr-port"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("--" + option) && r.err.contains('"' + text + '"'),
                 qPrintable(r.err));
        // The commas and the "not" tie the range to its place in the sentence. For --count the
        // message must contain ", 0 to 32000 (0: until interrupted), not", followed by the refused
        // text according to the check above.
        QVERIFY2(r.err.contains(", " + range + ", not"), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("Connecting")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // A number outside its range names the option and the range, before connecting.
    void numericOptionsInRange_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative count")
            << QStringList{"interval", "--count", "-1"} << "--count takes 0 to 32000";
        // Half a second over the limit: a check made after cutting the value to whole seconds
        // would see 32000 and accept it.
        QTest::newRow("interval 32000.5") << QStringList{"interval", "--interval", "32000.5"}
                                          << "--interval takes seconds from 0 to 32000";
        QTest::newRow("step interval 32001")
            << QStringList{"sweep", "--auto", "100,1000,3", "--step-interval", "32001"}
            << "--step-interval takes seconds from 0 to 32000";
        // This row and the next lie just outside both ends of the range 1 to 5000.
        QTest::newRow("auto count 0")
            << QStringList{"sweep", "--auto", "100,1000,0"} << "--auto COUNT takes 1 to 5000";
        QTest::newRow("auto count 5001")
            << QStringList{"sweep", "--auto", "100,1000,5001"} << "--auto COUNT takes 1 to 5000";
        // The range is open at its lower end: a time-out must be above 0, so 0 itself is refused,
        // unlike for --interval.
        QTest::newRow("reply time-out 0")
            << QStringList{"measure", "--reply-timeout", "0"} << "--reply-timeout";
        // 31536000 s is 365 times 86400 s, far above the upper limit of one day.
        QTest::newRow("reply time-out of a year")
            << QStringList{"measure", "--reply-timeout", "31536000"} << "--reply-timeout";
    }
    // These texts are well-formed numbers, so the range check has to refuse them and not the
    // parser. As the port does not exist, a check made only after opening it would end with exit
    // code 2 instead of 1.
    void numericOptionsInRange()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Result r = runTool(args + QStringList{"--port", "/dev/no-such-lcr-port"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("Connecting")), qPrintable(r.err));
    }

    // Options that would have no effect, or a pair that cannot go together, are refused before
    // anything is contacted, naming the option and what it needs; other faults say why.
    void refusedOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QStringList sweep{"sweep", "--auto", "100,1000,3"};
        QTest::newRow("--graph without --sheet")
            << QStringList{"interval", "--graph"} << "--graph needs --sheet new";
        // Giving --sheet is not enough: a chart is possible only with a new sheet, so the value
        // cursor leads to the same refusal as no --sheet at all.
        QTest::newRow("--graph with --sheet cursor")
            << QStringList{"interval", "--sheet", "cursor", "--graph"}
            << "--graph needs --sheet new";
        QTest::newRow("chart option without a chart")
            << QStringList{"interval", "--x-log"} << "--x-log sets up a chart";
        QTest::newRow("--secondary without a chart")
            << sweep + QStringList{"--secondary", "deg"} << "--secondary sets up a chart";
        // The four parameters and the plot file are what --cole-cole needs, which leaves the
        // voltage sweep as the only reason to refuse.
        QTest::newRow("Cole-Cole on a voltage sweep")
            << QStringList{"sweep",    "--mode",     "volt-v",      "--auto", "0.1,1,3",
                           "--params", "Z,deg,Rs,X", "--cole-cole", "--plot", "c.png"}
            << "--cole-cole needs a frequency sweep";
        QTest::newRow("Cole-Cole on an interval run")
            << QStringList{"interval", "--params", "Z,deg,Rs,X", "--cole-cole", "--plot", "c.png"}
            << "--cole-cole needs a frequency sweep";
        // No --params is given here, so this row relies on the tool measuring two parameters by
        // default. If that default became four, the row would no longer test the refusal.
        QTest::newRow("Cole-Cole of two parameters")
            << sweep + QStringList{"--cole-cole", "--plot", "c.png"}
            << "--cole-cole needs four parameters";
        QTest::newRow("--out with --sheet")
            << QStringList{"interval", "--out", "keep.csv", "--sheet", "new"}
            << "--out and --sheet cannot be given together";
        QTest::newRow("workbook of another type")
            << QStringList{"interval", "--sheet", "new", "--workbook-out", "x.txt"}
            << "--workbook-out saves .xlsx, .ods or .pdf";
        QTest::newRow("--workbook-out without --sheet")
            << QStringList{"interval", "--workbook-out", "x.xlsx"}
            << "--workbook-out needs --sheet";
        QTest::newRow("empty --out")
            << QStringList{"interval", "--out", ""} << "--out takes a file name";
        // The code has to be a number but need not be a known one: identify_data expects 9999 to
        // work.
        QTest::newRow("model code not a number")
            << QStringList{"identify", "--sim-model", "abc"} << "--sim-model takes a model code";
        // /dev/null exists, so the refusal cannot come from a missing device; it comes from
        // combining a real port with a simulator option.
        QTest::newRow("simulator option on a real port")
            << QStringList{"identify", "--port", "/dev/null", "--sim-model", "7610"}
            << "--sim-model sets up the simulated instrument";
        QTest::newRow("acquire opens no new sheet")
            << QStringList{"acquire", "--sheet", "new"} << "--sheet takes cursor";
    }
    void refusedOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Result r = runTool(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Qt prints a warning with this class name when a file with an empty name is opened. Its
        // absence shows that the empty --out was refused before the tool tried to open it.
        QVERIFY2(!r.err.contains(QLatin1String("QFSFileEngine")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("Connecting")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // An output file that cannot be written is a file error found before the meter is
    // contacted (the port here does not exist) or the spectrum is read and fitted.
    void outputFolderCheckedFirst_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // The rows need real paths: an existing folder, a plain file in it and a folder that is
        // not there. The data method makes them before the first row runs, and the expected
        // messages are built from the same paths.
        const QString dir = freshTestDir(QStringLiteral("cli-output-folder"));
        QFile file(dir + "/plain-file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString missing = dir + "/no-such-folder";
        const QStringList sweep{"sweep", "--auto", "100,1000,3"};
        QTest::newRow("--out in a missing folder")
            << sweep + QStringList{"--out", missing + "/x.csv"}
            << "--out " + missing + "/x.csv: the folder " + missing + " does not exist.";
        // A plain file stands where the path needs a folder. This must be told apart from a folder
        // that does not exist, hence the different message.
        QTest::newRow("--plot under a file")
            << QStringList{"interval", "--plot", dir + "/plain-file/x.svg"}
            << "--plot " + dir + "/plain-file/x.svg: " + dir + "/plain-file is not a folder.";
        QTest::newRow("--workbook-out in a missing folder")
            << sweep + QStringList{"--sheet", "new", "--workbook-out", missing + "/x.ods"}
            << "the folder " + missing + " does not exist.";
        QTest::newRow("acquire --out a folder")
            << QStringList{"acquire", "--out", dir} << "--out " + dir + ": it is a folder.";
        // missing.csv does not exist either. If the spectrum were read first, the message would be
        // about that file; the check for "Cannot read" below relies on this.
        QTest::newRow("fit --plot in a missing folder")
            << QStringList{"fit",      "missing.csv", "--circuit",
                           "inductor", "--plot",      missing + "/f.svg"}
            << "the folder " + missing + " does not exist.";
        QTest::newRow("validate --plot in a missing folder")
            << QStringList{"validate", "missing.csv", "--plot", missing + "/v.svg"}
            << "the folder " + missing + " does not exist.";
    }
    void outputFolderCheckedFirst()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // fit and validate work from a file, so only the commands that measure get the port. For
        // those, exit code 4 instead of 2 proves that the output path was checked before the port.
        if (args.first() != QLatin1String("fit") && args.first() != QLatin1String("validate"))
            args += QStringList{"--port", "/dev/no-such-lcr-port"};
        const Result r = runTool(args);
        QCOMPARE(r.exitCode, 4);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("Connecting")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QLatin1String("Cannot read")), qPrintable(r.err));
    }

    // Without an office program the sheet runs say where they looked and which package to
    // install.
    void officeNotInstalled()
    {
        QProcess process;
        // The changes are made to a copy that is handed to the child process, so the environment
        // of the test itself and of later tests stays as it was.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALVO_LCR_SOFFICE"), QStringLiteral("/no/soffice"));
        environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        // A pipe no office listens on: an office of another suite is not attached to.
        startTool(process,
                  {"interval", "--count", "2", "--sheet", "new", "--office-pipe",
                   QStringLiteral("talvo_lcr_none_%1").arg(QCoreApplication::applicationPid())});
        const Result r = finish(process);
        QCOMPARE(r.exitCode, 5);
        QVERIFY2(r.err.contains(QLatin1String("LibreOffice Calc was not found on this system.\n"
                                              "No office program at /no/soffice: install the "
                                              "Debian package libreoffice-calc")),
                 qPrintable(r.err));
        // Although two measurements were asked for, no values may appear on standard output: the
        // run ends before any result is printed.
        QVERIFY(r.out.isEmpty());
    }

    // Each command's help lists what it accepts: acquire writes at the cursor only.
    void helpListsWhatIsAccepted()
    {
        Result r = runTool({"acquire", "--help"});
        QCOMPARE(r.exitCode, 0);
        const QString acquire = r.out.join(QLatin1Char('\n'));
        QVERIFY2(acquire.contains(QLatin1String("--sheet <cursor>")), qPrintable(acquire));
        QVERIFY(!acquire.contains(QLatin1String("new sheet")));
        QVERIFY(!acquire.contains(QLatin1String("--graph")));
        r = runTool({"sweep", "--help"});
        // The help text is broken into lines to fit its column. Joining the lines with spaces and
        // collapsing the indentation lets the phrase match wherever the line break falls.
        QVERIFY(r.out.join(QLatin1Char(' '))
                    .simplified()
                    .contains(QLatin1String("frequency, the default")));
    }

    // The flag tells the test which sink of a table row counts for the command: the one for single
    // acquisitions or the one for runs.
    void destinationOptionsFromTheTable_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("acquisitions");
        QTest::newRow("sweep") << "sweep" << false;
        QTest::newRow("interval") << "interval" << false;
        QTest::newRow("acquire") << "acquire" << true;
    }
    // Each option of the table of destinations is in a command's help exactly when one of its
    // rows has a sink for that command's runs: --jsonl for sweeps and intervals, not for
    // single acquisitions, and --sheet with the values the command takes.
    void destinationOptionsFromTheTable()
    {
        QFETCH(QString, command);
        QFETCH(bool, acquisitions);
        const Result r = runTool({command, "--help"});
        QCOMPARE(r.exitCode, 0);
        const QString help = r.out.join(QLatin1Char('\n'));
        // Several rows of the table may share one option with different values, so the values are
        // collected per option. options holds every option of the table once, offered or not,
        // because the help must also be checked for those it should leave out.
        QMap<QString, QStringList> offered; // option -> the values its offered rows take
        QStringList options;
        for (const Destination &row : destinations()) {
            const QString option = QStringLiteral("--") + QLatin1String(row.option);
            if (!options.contains(option))
                options << option;
            // A row without a sink of the wanted kind adds nothing, so its option stays out of
            // offered unless another row supplies it. A row with an empty optionValue takes a file
            // name, which the help shows as FILE.
            if (acquisitions ? row.makeAcquisitionSink : row.makeRunSink)
                offered[option] << (*row.optionValue ? QString::fromLatin1(row.optionValue)
                                                     : QStringLiteral("FILE"));
        }
        // Guards the next line: if --jsonl vanished from the table, the comparison for acquire
        // would still hold, because false equals false.
        QVERIFY(options.contains(QStringLiteral("--jsonl")));
        QCOMPARE(offered.contains(QStringLiteral("--jsonl")), !acquisitions);
        for (const QString &option : std::as_const(options)) {
            // The space and the bracket make the match cover the whole option name, so a longer
            // option that starts the same way or a mere mention in running text does not count.
            const QString listed = option + QStringLiteral(" <");
            QVERIFY2(help.contains(listed) == offered.contains(option),
                     qPrintable(command + QLatin1Char(' ') + option));
            // The values must appear in the order of the table, joined by bars. When cursor is the
            // only value offered for --sheet, the help must show --sheet <cursor>, as
            // helpListsWhatIsAccepted also expects.
            if (offered.contains(option))
                QVERIFY2(help.contains(listed + offered[option].join(QLatin1Char('|')) +
                                       QLatin1Char('>')),
                         qPrintable(help));
        }
        // A destination the command does not offer is refused as an unknown option.
        if (acquisitions) {
            const Result refused = runTool({command, "--jsonl", "rows.jsonl"});
            QVERIFY(refused.exitCode != 0);
            QVERIFY2(refused.err.contains(QLatin1String("jsonl")), qPrintable(refused.err));
        }
    }

    // Results that cannot be written to standard output are a file error, never a success.
    void standardOutputFailure_data()
    {
        // In each script $0 is the path of the tool, which standardOutputFailure passes after the
        // script text. Writing to /dev/full fails as if the disk were full, and >&- starts the
        // tool with its standard output closed.
        QTest::addColumn<QString>("script");
        QTest::newRow("measure to /dev/full") << "\"$0\" measure >/dev/full";
        QTest::newRow("identify to /dev/full") << "\"$0\" identify >/dev/full";
        QTest::newRow("settings to /dev/full") << "\"$0\" settings >/dev/full";
        QTest::newRow("help to /dev/full") << "\"$0\" measure --help >/dev/full";
        QTest::newRow("identify, output closed") << "\"$0\" identify >&-";
        QTest::newRow("interval to /dev/full")
            << "\"$0\" interval --count 3 --no-settings >/dev/full";
        QTest::newRow("sweep to /dev/full") << "\"$0\" sweep --mode 0 --auto 100,1000,3 >/dev/full";
        // A pipe whose reader has gone: the tool is not killed by SIGPIPE.
        QTest::newRow("sweep into head")
            << "\"$0\" sweep --mode 0 --auto 100,100000,5000 | head -n 1 >/dev/null; "
               "exit ${PIPESTATUS[0]}";
        // A count of 0 runs until interrupted, so only the failed write can end this run. If the
        // tool ignored the failure, finish() would kill it after 20 seconds and report -1.
        QTest::newRow("interval into a closed pipe")
            << "\"$0\" interval --count 0 | true; exit ${PIPESTATUS[0]}";
    }
    void standardOutputFailure()
    {
        QFETCH(QString, script);
        QProcess process;
        // It has to be bash and not a plain sh, because PIPESTATUS is an array of bash. Without it
        // the pipeline would give the exit status of head or true and hide that of the tool; death
        // by SIGPIPE would show as 141.
        process.start(QStringLiteral("bash"),
                      {QStringLiteral("-c"), script, QStringLiteral(TALVO_LCR_CLI)});
        const Result r = finish(process);
        QCOMPARE(r.exitCode, 4);
        QVERIFY2(!r.err.contains(QLatin1String("Measurement finished.")), qPrintable(r.err));
    }

    void portCannotBeOpened_data()
    {
        // The first row is a path that does not exist, the second a port name with no device
        // behind it. Both must end in the same message and exit code.
        QTest::addColumn<QString>("port");
        QTest::newRow("device path") << "/dev/no-such-lcr-port";
        QTest::newRow("port entry without a device") << "COM8";
    }
    void portCannotBeOpened()
    {
        QFETCH(QString, port);
        const Result r = runTool({"identify", "--port", port});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QLatin1String("Exiting - COM port cannot be opened.")),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // The line after the message says what to do: join the device's group, or close the
    // program that holds the device.
    void portWithoutPermission()
    {
        TestDevice device;
        QVERIFY(device.forbid());
        QProcess process;
        // The modifier runs in the child between fork and exec, so the test process keeps its own
        // rights. It matters when the tests run as root, whom file permissions do not stop.
        process.setChildProcessModifier(&Unprivileged::dropChildPrivileges);
        startTool(process, {"identify", "--port", device.path()});
        const Result r = finish(process);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(
                     QStringLiteral("Exiting - COM port cannot be opened.\n") +
                     PortOpenAdvice::adviceFor(PortOpenFailure::Permission, device.path()) +
                     QLatin1Char('\n')),
                 qPrintable(r.err));
    }

    void portInUse()
    {
        TestDevice device;
        // holder keeps the device open in this process and must live until the tool has ended;
        // closing it earlier would let identify succeed.
        SerialLink holder;
        QVERIFY(holder.openDevice(device.path()));
        const Result r = runTool({"identify", "--port", device.path()});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QStringLiteral("Exiting - COM port cannot be opened.\n") +
                                QString::fromLatin1(PortOpenAdvice::BusyText).arg(device.path())),
                 qPrintable(r.err));
    }

    void version()
    {
        const Result r = runTool({"--version"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QStringList{QStringLiteral("talvo-lcr-cli 4.03E")});
    }

    // The port opens but nothing answers, which is why the code is 3 and not 2. The wait fits well
    // within the 20 seconds that finish() allows.
    void silentInstrument()
    {
        // Takes the four seconds of the connection check.
        const Result r = runTool({"measure", "--sim-fault", "silent"});
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.err.contains(
                     QLatin1String("No response from LCR meter. Check the following items.\n"
                                   "\n"
                                   " Is the LCR meter turned on?\n"
                                   " Is the cable connected correctly?\n"
                                   " Is the cable a cross-over cable?\n")),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
};

// Creates a QCoreApplication, so the tests need no display, while QProcess and the QTRY macros
// still get the event loop they work with.
QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
