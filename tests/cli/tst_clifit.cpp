/*
 * Runs the command-line tool on impedance spectra and compares its exit code, printed lines, error
 * text and written files with what is expected. The expected numbers are known in advance:
 * initTestCase has the tool sweep two simulated coils into CSV files, and the later tests fit,
 * validate or rewrite those files, or build spectra of their own from a circuit formula. The two
 * file names and the scratch directory are the state the tests share, so the sweeps must succeed
 * before the rest can mean anything. Printed output is checked both as text and, with --json, as
 * parsed objects.
 */
#include "CliRunner.h"
#include "core/circuit/Circuit.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace CliRunner;

// talvo-lcr-cli fit end to end: a sweep of a known circuit on the simulated instrument,
// written to a file and fitted back; the output forms; the options and files it refuses.
class TstCliFit : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds this slot by its name and runs it before the others; if a check in it fails,
    // the remaining tests do not run.
    void initTestCase();
    void sweepFittedBack();
    void outputFiles();
    // A slot ending in _data is not a test itself: it fills the table of rows for the slot of the
    // same name without the suffix, which then runs once per row.
    void refusals_data();
    void refusals();
    void validity();
    void filesOfOtherWriters();
    void batch_data();
    void batch();
    void batchRefusesSingleFileOutputs();
    void stopDuringFit();

private:
    // Joins the name to m_dir without checking that the file exists, so it serves for files still
    // to be written and for deliberately missing ones. The result is right only after initTestCase
    // has set m_dir.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString write(const QString &name, const QByteArray &text) const;
    QDir m_dir;
    // 61 points from 1 kHz to 5 MHz of R0 = 0.5 ohm, L0 = 100 uH, C0 = 50 pF. Several tests rely
    // on these figures, and none may change the file: filesOfOtherWriters edits copies in memory
    // and writes them under other names.
    QString m_sweep;
    QString m_other; // another coil, swept over fewer points
};

// Writes the bytes as given, replacing a file of the same name, and returns its full path. Without
// the Text flag no line end is translated, which matters for tests of exact file contents. The
// QFile closes on return, so the tool can read the file at once. Failure ends the whole run
// through qFatal, because QVERIFY returns no value and cannot be used in a function that returns a
// string.
QString TstCliFit::write(const QString &name, const QByteArray &text) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path(name)));
    return path(name);
}

void TstCliFit::initTestCase()
{
    // LCR_TEST_TMP can move the scratch directory; otherwise it lies below the system's temporary
    // one. It is emptied first, so a file left by an earlier run cannot make a check on written
    // output pass.
    m_dir.setPath(qEnvironmentVariable("LCR_TEST_TMP", QDir::tempPath()) + "/clifit");
    m_dir.removeRecursively();
    // "." stands for m_dir itself, which has just been removed and must exist again before the
    // tool writes into it.
    QVERIFY(m_dir.mkpath(QStringLiteral(".")));
    // A coil with its winding capacitance, resonating at 2.25 MHz, swept over the band.
    m_sweep = path(QStringLiteral("coil.csv"));
    // 61 logarithmic points make 60 equal steps, each multiplying the frequency by 5000^(1/60),
    // about 1.153. The band limits in the later tests are chosen against this grid.
    Result r = runTool({"sweep", "--mode", "freq", "--auto", "1000,5000000,61,log", "--params",
                        "Z,deg", "--sim-dut", "p(R0-L0,C0)=0.5,1e-4,5e-11", "--out", m_sweep});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    m_other = path(QStringLiteral("coil2.csv"));
    // R0 is three times that of the first coil and the point count differs, so batch can tell from
    // a row's numbers which file it came from.
    r = runTool({"sweep", "--mode", "freq", "--auto", "1000,5000000,41,log", "--params", "Z,deg",
                 "--sim-dut", "p(R0-L0,C0)=1.5,2e-4,5e-11", "--out", m_other});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
}

void TstCliFit::sweepFittedBack()
{
    // The short name "inductor" stands for a circuit formula; the result is expected to report the
    // formula, and modulus as the weight when none is given.
    Result r = runTool({"fit", m_sweep, "--circuit", "inductor", "--json"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The JSON result must be a single line of output, so that line alone can be parsed.
    QCOMPARE(r.out.size(), 1);
    const QJsonObject result = QJsonDocument::fromJson(r.out.at(0).toUtf8()).object();
    QCOMPARE(result.value("circuit").toString(), QStringLiteral("p(R0-L0,C0)"));
    QCOMPARE(result.value("weight").toString(), QStringLiteral("modulus"));
    QCOMPARE(result.value("points").toInt(), 61);
    QCOMPARE(result.value("solver").toString(), QStringLiteral("converged"));
    const QJsonArray parameters = result.value("parameters").toArray();
    QCOMPARE(parameters.size(), 3);
    // The three arrays run in the order in which the circuit names its parameters; index k must
    // mean the same parameter in each of them.
    const double known[] = {0.5, 1e-4, 5e-11};
    const char *names[] = {"R0", "L0", "C0"};
    const char *units[] = {"ohm", "H", "F"};
    for (int k = 0; k < 3; ++k) {
        const QJsonObject p = parameters.at(k).toObject();
        QCOMPARE(p.value("name").toString(), QLatin1String(names[k]));
        QCOMPARE(p.value("unit").toString(), QLatin1String(units[k]));
        // The ratio to the known value may be off by 0.5 %, so R0 passes between 0.4975 and 0.5025
        // ohm. A relative bound is needed because the values span ten orders of magnitude.
        QVERIFY2(std::abs(p.value("value").toDouble() / known[k] - 1) < 0.005,
                 qPrintable(r.out.at(0)));
        // Relative figures in percent, as the table shows them.
        QVERIFY2(p.value("stderr_percent").toDouble() > 0 &&
                     p.value("stderr_percent").toDouble() < 1,
                 qPrintable(r.out.at(0)));
        QVERIFY(!p.contains("stderr"));
    }
    const double rmsePercent = result.value("rmse_percent").toDouble();
    QVERIFY(!result.contains("rmse"));
    // A second run prints the same fit as text. Its rmse must be the JSON figure rounded to four
    // significant digits, which also ties the percent unit of both forms together.
    r = runTool({"fit", m_sweep, "--circuit", "inductor"});
    QVERIFY2(r.out.contains(
                 QStringLiteral("rmse: %1 % of |Z|").arg(QString::number(rmsePercent, 'g', 4))),
             qPrintable(r.out.join('\n') + "\n" + QString::number(rmsePercent)));
    // With unit weight the residual is absolute, in ohm.
    r = runTool({"fit", m_sweep, "--circuit", "inductor", "--weight", "unit", "--json"});
    // value(0) gives an empty string when nothing was printed; that parses to an empty object and
    // fails the check below, where at(0) would be out of range.
    const QJsonObject unit = QJsonDocument::fromJson(r.out.value(0).toUtf8()).object();
    QVERIFY2(unit.value("rmse_ohm").toDouble() > 0 && !unit.contains("rmse_percent"),
             qPrintable(r.out.value(0)));

    // The table, with a fixed parameter and the band cut.
    r = runTool({"fit", "--fix", "L0=1e-4", m_sweep, "--circuit", "p(R0-L0,C0)", "--fmin", "2000"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QString table = r.out.join('\n');
    // A fixed parameter shows the word "fixed" in the column where a fitted one, like C0 below,
    // shows its error.
    QVERIFY2(table.contains(QRegularExpression("L0 +100.00 uH +fixed")), qPrintable(table));
    // The pattern accepts 50.000 to 50.009 pF, much tighter than the 0.5 % used above.
    QVERIFY2(table.contains(QRegularExpression("C0 +50.00\\d pF +\\d")), qPrintable(table));
    QVERIFY2(table.contains(QRegularExpression("points: \\d+ from Z, deg \\(left out: \\d+ "
                                               "outside the band\\)")),
             qPrintable(table));
    QVERIFY(table.contains(QStringLiteral("rmse: ")));
    // The leading line break makes sure that the solver state is a line of its own and the last
    // one.
    QVERIFY2(table.endsWith(QStringLiteral("\nsolver: converged")), qPrintable(table));
}

void TstCliFit::outputFiles()
{
    const QString out = path(QStringLiteral("fit.txt"));
    const QString picture = path(QStringLiteral("fit.png"));
    const Result r = runTool({"fit", m_sweep, "--circuit", "inductor", "--weight", "unit", "--out",
                              out, "--plot", picture});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // Empty parts are dropped so that the line end after the last row does not count as a row.
    const QStringList lines = QString::fromUtf8(readAll(out)).split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.at(0).startsWith(QLatin1String("# circuit: p(R0-L0,C0)")));
    // indexOf gives -1 for a missing header, and 0 would mean that no comment lines precede it;
    // both fail the check that follows.
    const qsizetype header = lines.indexOf(QStringLiteral("Frequency,Re Z,Im Z,Re Z fit,Im Z fit"));
    QVERIFY(header > 0);
    // What follows the column header is one row per measured point: frequency, measured real and
    // imaginary part, then the fitted pair.
    QCOMPARE(lines.size() - header - 1, 61);
    QCOMPARE(lines.at(header + 1).split(',').size(), 5);
    // The first four bytes of the PNG signature show that an image was written, not merely a file
    // with that suffix. The hex escape ends at P, which is not a hex digit.
    QVERIFY(readAll(picture).startsWith("\x89PNG"));
}

// Each row holds the arguments, the exit code and a fragment of the message. Bad options and
// unusable contents give 1, a file that cannot be read gives 4. Rows differ from a working command
// in one respect where possible, so that the expected refusal is the one reached.
void TstCliFit::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString sweep = m_sweep;
    // Three well-formed points: the file reads without error but falls short of the six that three
    // free parameters need.
    const QString tiny = write("tiny.txt", "100,1,-2\n1000,1,-0.2\n10000,1,0.1\n");
    // The second line lacks its third number; the message is expected to count lines from 1.
    const QString broken = write("broken.txt", "100,1,-2\n1000,1\n");
    QTest::newRow("no file") << QStringList{"fit", "--circuit", "inductor"} << 1
                             << "name the spectrum FILE";
    QTest::newRow("missing file") << QStringList{"fit", path("none.csv"), "--circuit", "inductor"}
                                  << 4 << "Cannot read";
    QTest::newRow("no circuit") << QStringList{"fit", sweep} << 1 << "--circuit is required";
    // The position counts from 1: in "p(R0,C0" the bracket left open is the second character.
    QTest::newRow("bad circuit") << QStringList{"fit", sweep, "--circuit", "p(R0,C0"} << 1
                                 << "--circuit \"p(R0,C0\" at position 2: unbalanced bracket";
    QTest::newRow("bad weight") << QStringList{"fit",      sweep,      "--circuit",
                                               "inductor", "--weight", "x"}
                                << 1 << "--weight takes modulus or unit";
    QTest::newRow("unknown fixed name")
        << QStringList{"fit", sweep, "--circuit", "inductor", "--fix", "R9=1"} << 1
        << "--fix takes";
    QTest::newRow("guess count") << QStringList{"fit",      sweep,     "--circuit",
                                                "inductor", "--guess", "1,2"}
                                 << 1 << "--guess takes 3 values (R0,L0,C0), not 2.";
    QTest::newRow("guess not a number")
        << QStringList{"fit", sweep, "--circuit", "inductor", "--guess", "1,x,3"} << 1
        << "--guess takes numbers above 0";
    // Frequencies are plain numbers in hertz; a unit suffix such as "1k" is refused.
    QTest::newRow("fmin text") << QStringList{"fit", sweep, "--circuit", "inductor", "--fmin", "1k"}
                               << 1 << "--fmin takes";
    QTest::newRow("band reversed")
        << QStringList{"fit", sweep, "--circuit", "inductor", "--fmin", "1000", "--fmax", "100"}
        << 1 << "--fmin must not be above --fmax.";
    QTest::newRow("plot suffix") << QStringList{"fit",      sweep,    "--circuit",
                                                "inductor", "--plot", path("x.gif")}
                                 << 1 << "--plot takes a file name ending in .png or .svg.";
    QTest::newRow("too few points")
        << QStringList{"fit", tiny, "--circuit", "inductor"} << 1
        << "holds 3 usable points; fitting 3 free parameters needs at least 6.";
    QTest::newRow("malformed file") << QStringList{"fit", broken, "--circuit", "inductor"} << 1
                                    << "broken.txt: line 2: expected three numbers";
    // Only the last point, 5 MHz, is above this limit; the one before it lies near 4.34 MHz. The
    // message must then mention the band, unlike that for a file which is short to begin with.
    QTest::newRow("band leaves too few")
        << QStringList{"fit", sweep, "--circuit", "inductor", "--fmin", "4900000"} << 1
        << "outside the band); fitting 3 free parameters needs at least 6.";
    // Values so far out that the circuit's impedance overflows at every start.
    for (const char *fixed : {"R0=1e155", "C0=1e-200", "L0=1e160"})
        QTest::newRow(fixed) << QStringList{"fit", sweep, "--circuit", "capacitor", "--fix", fixed}
                             << 1 << "The fit found no values for which R0-L0-C0 gives a finite";
}

// The message is matched as a fragment, so its other wording may change. Standard output must stay
// empty: a caller reading results from it gets nothing from a refused command.
void TstCliFit::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Result r = runTool(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// validate passes the clean simulated sweep and a sparse one, names a drift of the same coil
// by 5 % over the sweep as drift (exit code 6) and noise as noise; --limit bounds the largest
// residual beside that; fit warns about the drifting one and still fits it.
void TstCliFit::validity()
{
    Result r = runTool({"validate", m_sweep});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out.join('\n')));
    QVERIFY(r.out.contains(QStringLiteral("representation: admittance")));
    QVERIFY(r.out.contains(QStringLiteral("test: linear, RC elements with fixed time constants")));
    QVERIFY(r.out.contains(QStringLiteral("systematic residual: none")));
    // The anchors demand the whole line, and the size of 1 that it appears once. The character
    // class lets the noise figure be written with an exponent, such as 1e-05.
    QVERIFY2(r.out.filter(QRegularExpression("^result: valid: noise [0-9.e-]+ %, no systematic "
                                             "residual$"))
                     .size() == 1,
             qPrintable(r.out.join('\n')));

    // Eleven points over three decades of an exact R-RC: the fit and the check agree.
    const QString sparse = path(QStringLiteral("sparse.csv"));
    // R1 and C1 have a time constant of 1e-4 s, so the corner is near 1.59 kHz, inside the band of
    // 100 Hz to 100 kHz. The points are a factor of about 2 apart.
    r = runTool({"sweep", "--mode", "freq", "--auto", "100,100000,11,log", "--params", "Z,deg",
                 "--sim-dut", "R0-p(R1,C1)=10,1000,1e-7", "--out", sparse});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = runTool({"validate", sparse, "--json"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(r.out.value(0).toUtf8()).object().value("finding"),
             QJsonValue("valid"));
    // fit makes its own validity check and reports a failure as a warning; a spectrum that
    // validate accepts must not raise one here.
    r = runTool({"fit", sparse, "--circuit", "R0-p(R1,C1)"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(!r.err.contains(QLatin1String("Warning")), qPrintable(r.err));

    // The impedance is computed here instead of being swept by the tool, because drift and noise
    // of a known size have to be put in.
    const std::optional<Circuit> coil = Circuit::parse("p(R0-L0,C0)", nullptr);
    const double values[] = {0.5, 1e-4, 5e-11};
    // Writes the first coil on the same frequency grid as m_sweep. The drift grows in proportion
    // to the point index: with 0.05 the impedance is multiplied by 1 at the start, 1.025 at i = 30
    // and 1.05 at the end.
    const auto coilFile = [&](const QString &name, double drift, double noise) {
        QByteArray text = "# a coil\nfrequency,re,im\n";
        for (int i = 0; i < 61; ++i) {
            const double f = 1000 * std::pow(5000.0, i / 60.0);
            // Noise of |Z| alternating in sign: as large as Gaussian noise, and the same on
            // every run.
            const double scatter = noise * ((i * 7919) % 13 - 6) / 3.7;
            // The remainder less 6 runs from -6 to 6 and takes each of the 13 values once in 13
            // successive points, so it averages to zero. Its standard deviation is about 3.74,
            // hence the divisor: noise = 0.01 gives a scatter of about 1 %. For i = 1 the
            // remainder is 2, which makes -4 / 3.7 * 0.01, or -1.08 %.
            const std::complex<double> z =
                coil->impedance(f, values) * (1 + drift * i / 60) * (1 + scatter);
            // Four decimals in E notation round each part by at most 0.005 % of its value, far
            // below the 0.1 % noise bound checked for the drifting file.
            text += QByteArray::number(f, 'g', 10) + ',' + QByteArray::number(z.real(), 'E', 4) +
                    ',' + QByteArray::number(z.imag(), 'E', 4) + '\n';
        }
        return write(name, text);
    };
    const QString drift = coilFile("drift.txt", 0.05, 0);
    // The plot is asked for on a spectrum that fails, and is checked further down: exit code 6 is
    // a finding, with result and picture still delivered.
    r = runTool({"validate", drift, "--json", "--plot", path("kk.svg")});
    QCOMPARE(r.exitCode, 6);
    const QJsonObject check = QJsonDocument::fromJson(r.out.value(0).toUtf8()).object();
    QCOMPARE(check.value("valid"), QJsonValue(false));
    QCOMPARE(check.value("finding"), QJsonValue("drift"));
    // Without --limit the key is present but null, so the verdict here comes from the systematic
    // residual alone.
    QVERIFY(check.value("limit_percent").isNull());
    QVERIFY(check.value("systematic_percent").toDouble() > 0.3);
    QVERIFY(check.value("noise_percent").toDouble() < 0.1);
    QVERIFY(check.value("max_residual_percent").toDouble() > 0.3);
    QCOMPARE(check.value("representation").toString(), QStringLiteral("admittance"));
    QCOMPARE(check.value("points").toInt(), 61);
    QVERIFY(!check.value("flagged").toArray().isEmpty());
    QVERIFY(readAll(path("kk.svg")).contains("<svg"));
    r = runTool({"validate", drift});
    QCOMPARE(r.exitCode, 6);
    QVERIFY2(r.out.filter("result: invalid: drift, the impedance changes along the sweep by "
                          "about 5 %")
                     .size() == 1,
             qPrintable(r.out.join('\n')));

    // The warning goes to the error stream, which leaves standard output as parseable JSON; the
    // same finding is repeated there under "validity".
    r = runTool({"fit", drift, "--circuit", "inductor", "--json"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(QLatin1String("Warning: the spectrum fails the Kramers-Kronig check: "
                                          "drift, the impedance changes along the sweep by "
                                          "about 5 % (noise")),
             qPrintable(r.err));
    const QJsonObject fitted = QJsonDocument::fromJson(r.out.value(0).toUtf8()).object();
    QCOMPARE(fitted.value("validity").toObject().value("valid"), QJsonValue(false));
    QVERIFY(fitted.value("validity").toObject().value("max_residual_percent").toDouble() > 0.3);
    QCOMPARE(fitted.value("validity").toObject().value("finding"), QJsonValue("drift"));

    // 1 % noise passes as noise, unless the user's limit is below it.
    const QString noisy = coilFile("noisy.txt", 0, 0.01);
    r = runTool({"validate", noisy, "--json"});
    QCOMPARE(r.exitCode, 0);
    const double noise =
        QJsonDocument::fromJson(r.out.value(0).toUtf8()).object().value("noise_percent").toDouble();
    // The estimate must recover the scatter put in, about 1 %, with room for the estimate's own
    // spread.
    QVERIFY2(noise > 0.7 && noise < 1.4, qPrintable(QString::number(noise)));
    // The same file now fails: its scatter reaches 6 / 3.7, about 1.6 %, at single points, well
    // over 0.5 %.
    r = runTool({"validate", noisy, "--limit", "0.5"});
    QCOMPARE(r.exitCode, 6);
    QVERIFY2(r.out.filter("above the limit of 0.5 %").size() == 1, qPrintable(r.out.join('\n')));
    QVERIFY(r.out.contains(QStringLiteral("limit: 0.5 %")));

    r = runTool({"validate", write("bad.txt", "100,1,2\n100,x,2\n")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("bad.txt: line 2: expected three numbers")),
             qPrintable(r.err));
    // A limit of 0 is refused as a bad option, with code 1 and not the 6 of a failed check.
    r = runTool({"validate", m_sweep, "--limit", "0"});
    QCOMPARE(r.exitCode, 1);
}

// The sweep file as other programs hand it back: a spreadsheet's byte-order mark, every field
// quoted, values with the instrument's header; a reading of Z = 0 is left out and counted.
void TstCliFit::filesOfOtherWriters()
{
    // Trimming removes a carriage return left by the split, so the header can be found by exact
    // comparison and the rejoined files end their lines with a bare line feed.
    QList<QByteArray> lines = readAll(m_sweep).split('\n');
    for (QByteArray &line : lines)
        line = line.trimmed();
    const qsizetype header = lines.indexOf("Frequency,Z,deg");
    QVERIFY2(header >= 0, readAll(m_sweep).constData());
    // Both copies keep the lines up to the column header as they are; the loop rewrites the data
    // lines alone.
    QList<QByteArray> quoted = lines;
    QList<QByteArray> withHeader = lines;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        QList<QByteArray> fields = lines[i].split(',');
        // 1000,5,90 becomes "1000","5","90": the join supplies the inner quotes and the outer pair
        // is added around it.
        quoted[i] = '"' + fields.join("\",\"") + '"';
        // The same line becomes 1000,:Z 5,:DEG 90, with the quantity's name in front of each
        // reading.
        withHeader[i] = fields[0] + ",:Z " + fields[1] + ",:DEG " + fields[2];
    }
    QList<QByteArray> shorted = lines;
    QList<QByteArray> fields = shorted[header + 1].split(',');
    // Only the magnitude of the first data point is zeroed; its frequency and angle stay valid.
    // That is why the last file below expects 60 points instead of 61.
    shorted[header + 1] = fields[0] + ",0.0000E+00," + fields[2];
    const struct {
        const char *name;
        QByteArray text;
        int points;
    } files[] = {{"bom.csv", "\xEF\xBB\xBF" + lines.join('\n'), 61},
                 {"quoted.csv", quoted.join('\n'), 61},
                 {"header.csv", withHeader.join('\n'), 61},
                 {"short.csv", shorted.join('\n'), 60}};
    for (const auto &file : files) {
        // This local hides the member function path inside the loop; after the loop the name means
        // the function again.
        const QString path = write(file.name, file.text);
        Result r = runTool({"validate", path, "--json"});
        QVERIFY2(r.exitCode == 0, qPrintable(file.name + r.err));
        const QJsonObject check = QJsonDocument::fromJson(r.out.value(0).toUtf8()).object();
        QCOMPARE(check.value("points").toInt(), file.points);
        QCOMPARE(check.value("valid"), QJsonValue(true));
        r = runTool({"fit", path, "--circuit", "inductor", "--json"});
        QVERIFY2(r.exitCode == 0, qPrintable(file.name + r.err));
        const QJsonObject fit = QJsonDocument::fromJson(r.out.value(0).toUtf8()).object();
        QCOMPARE(fit.value("points").toInt(), file.points);
        // Each parameter must still be marked as determined: a reader that mixed up the columns
        // could keep the point count right and yet spoil the fit.
        for (const QJsonValue &p : fit.value("parameters").toArray())
            QVERIFY2(p.toObject().value("determined").toBool(), qPrintable(file.name));
    }
    const Result r = runTool({"validate", path("short.csv")});
    QVERIFY2(r.out.contains(QStringLiteral("points: 60 from Z, deg (left out: 1 with Z = 0)")),
             qPrintable(r.out.join('\n')));
}

// Several data sets: a row each in the order given, a failing one reported in its row while
// the others are fitted; the exit code is that of the first that failed.
void TstCliFit::batch_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("exitCode");
    const QString broken = write("batch-broken.txt", "100,1,-2\n1000,1\n");
    const QString missing = path(QStringLiteral("batch-none.csv"));
    // The exit codes tell first failure from worst or last: here the broken file gives 1, while in
    // the next row the missing file's 4 wins over the later 1.
    QTest::newRow("good, broken, good") << QStringList{m_sweep, broken, m_other} << 1;
    QTest::newRow("missing first") << QStringList{missing, m_sweep, broken} << 4;
    QTest::newRow("all good") << QStringList{m_other, m_sweep} << 0;
}

void TstCliFit::batch()
{
    QFETCH(QStringList, files);
    QFETCH(int, exitCode);
    const QString table = path(QStringLiteral("table.csv"));
    // The table has the same name in every row of the test data, so the previous one must go
    // before its successor is checked.
    QFile::remove(table);
    Result r = runTool(QStringList{"fit"} + files +
                       QStringList{"--circuit", "inductor", "--table", table});
    QCOMPARE(r.exitCode, exitCode);
    // One heading line plus a line per data set, failed ones included.
    QCOMPARE(r.out.size(), files.size() + 1);
    QVERIFY2(r.out.at(0).contains(
                 QRegularExpression("^data +points +R0 +R0 error +L0 +L0 error +C0 "
                                    "+C0 error +rmse +validity$")),
             qPrintable(r.out.at(0)));
    const QList<QByteArray> csv = readAll(table).split('\n');
    // Splitting at the line feed leaves the carriage return in place, which checks that the table
    // ends its lines with both. Units stand in the heading, so the fields hold bare numbers.
    QCOMPARE(csv.value(0), QByteArray("data,points,R0 (ohm),R0 stderr (%),L0 (H),L0 stderr (%),"
                                      "C0 (F),C0 stderr (%),rmse (%),validity,error\r"));
    // Three files give five parts: heading, three rows and the empty rest.
    QCOMPARE(csv.size(), files.size() + 2); // and the empty text after the last line end
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString row = r.out.at(i + 1);
        const QStringList fields = QString::fromUtf8(csv.at(i + 1).trimmed()).split(',');
        QVERIFY2(row.startsWith(files[i] + "  "), qPrintable(row));
        QCOMPARE(fields.at(0), files[i]);
        if (files[i] == m_sweep || files[i] == m_other) {
            // Picks the expected values by file and not by position, since the rows of test data
            // list the coils in different orders.
            const bool first = files[i] == m_sweep;
            QVERIFY2(row.contains(
                         QRegularExpression(first ? "  61  +(499.9|500.0)\\d mohm  .*  valid$"
                                                  : "  41  +1.(499|500)\\d ohm  .*  valid$")),
                     qPrintable(row));
            // The column count is checked on good rows only, where the last field, the error, is
            // empty.
            QCOMPARE(fields.size(), 11);
            QVERIFY(std::abs(fields.at(2).toDouble() / (first ? 0.5 : 1.5) - 1) < 0.005);
            QVERIFY(fields.at(3).toDouble() > 0);
            QCOMPARE(fields.at(9), QStringLiteral("valid"));
            QVERIFY(fields.at(10).isEmpty());
        } else {
            QVERIFY2(row.contains(QRegularExpression("  failed: .*(Cannot read|line 2: expected "
                                                     "three numbers)")),
                     qPrintable(row));
            QCOMPARE(fields.at(1), QString());
            // The message is looked for in the whole line and not in a field, so it is found even
            // if commas inside it split it up.
            QVERIFY(csv.at(i + 1).contains(files[i].toUtf8() + ": "));
        }
    }

    // With several files the single JSON line is an array. A failed data set keeps its place in
    // it, with "error" and "exit_code" where a good one has its parameters.
    r = runTool(QStringList{"fit", "--json"} + files + QStringList{"--circuit", "inductor"});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out.size(), 1);
    const QJsonArray list = QJsonDocument::fromJson(r.out.at(0).toUtf8()).array();
    QCOMPARE(list.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QJsonObject item = list.at(i).toObject();
        QCOMPARE(item.value("data").toString(), files[i]);
        const bool good = files[i] == m_sweep || files[i] == m_other;
        // A missing key reads as an empty array, so a failed item counts 0 parameters.
        QCOMPARE(item.value("parameters").toArray().size(), good ? 3 : 0);
        QCOMPARE(item.contains("error"), !good);
        // The suffix tells the two failures apart: the missing file is named .csv and expects 4,
        // the malformed one .txt and expects 1. A further failing file has to keep to this or the
        // check must change.
        if (!good)
            QCOMPARE(item.value("exit_code").toInt(), files[i].endsWith(".csv") ? 4 : 1);
    }
}

// Both files are good and would fit, so the refusal can come only from asking for one output file
// with two data sets.
void TstCliFit::batchRefusesSingleFileOutputs()
{
    const Result r =
        runTool({"fit", m_sweep, m_other, "--circuit", "inductor", "--out", path("o.txt")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("--out and --plot take one data set"), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// Ctrl+C during the search ends it between iterations: exit code 7 and a message, no result.
void TstCliFit::stopDuringFit()
{
    // A long search: many points and a circuit of seven free parameters.
    const std::optional<Circuit> cell = Circuit::parse("R0-p(R1,C1)-p(R2,C2)-p(R3,C3)", nullptr);
    // In the order of the formula: R0, then R and C of each pair. The time constants of 1e-4, 1e-5
    // and 5e-7 s put the corners near 1.6, 16 and 318 kHz, all within the swept band.
    const double values[] = {10, 100, 1e-6, 1000, 1e-8, 5000, 1e-10};
    QByteArray text;
    constexpr int Points = 100000;
    for (int i = 0; i < Points; ++i) {
        // Runs from 10 Hz to 10 MHz. The conversion to double is needed: an integer quotient would
        // be 0 for each point but the last.
        const double f = 10 * std::pow(1e6, i / double(Points - 1));
        const std::complex<double> z = cell->impedance(f, values);
        text += QByteArray::number(f, 'g', 10) + ',' + QByteArray::number(z.real(), 'E', 4) + ',' +
                QByteArray::number(z.imag(), 'E', 4) + '\n';
    }
    QProcess process;
    // startTool leaves the process running, unlike runTool, whose result is that of a finished
    // one; the interrupt needs a live process.
    startTool(process,
              {"fit", write("cell.txt", text), "--circuit", "R0-p(R1,C1)-p(R2,C2)-p(R3,C3)"});
    // The validity check of the 100,000 points comes first; under a sanitizer it takes a while.
    QVERIFY(interruptAfter(process, QStringLiteral("Fitting "), 180000));
    const Result r = finish(process);
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(r.err.contains(QLatin1String("Fit stopped.")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// Supplies main, which runs the private slots in the order of their declaration. As the class is
// declared in a .cpp file, moc's output for it has to be included after the class, as below.
QTEST_MAIN(TstCliFit)
#include "tst_clifit.moc"
