#include "analysis/ImpedancePair.h"

#include <QtTest>

#include <complex>

// The one table of parameter pairs: found among captions (with or without units, in any
// order), and each pair's values, taken from an impedance by parameterOfImpedance, give that
// impedance back, for a capacitive and an inductive one.
class tst_ImpedancePair : public QObject
{
    Q_OBJECT

private slots:
    // The indices follow the order of the pair, not of the list: {"deg(deg)", "Cs(F)", "Z(ohm)"}
    // holds "Z, deg" with Z at 2 and deg at 0.
    void findsThePairAmongCaptions_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("source"); // empty: none
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("Z deg") << QStringList{"Z", "deg"} << "Z, deg" << 0 << 1;
        QTest::newRow("units, other order")
            << QStringList{"deg(deg)", "Cs(F)", "Z(ohm)"} << "Z, deg" << 2 << 0;
        // Two pairs fit here, since Rs and X are present as well; Z with deg must win.
        QTest::newRow("Cole-Cole four") << QStringList{"Z", "deg", "Rs", "X"} << "Z, deg" << 0 << 1;
        QTest::newRow("Rs and X without Z") << QStringList{"X", "Rs"} << "Rs, X" << 1 << 0;
        QTest::newRow("Cp Rp") << QStringList{"Rp", "Cp"} << "Cp, Rp" << 1 << 0;
        QTest::newRow("no pair") << QStringList{"Z", "Cs"} << "" << -1 << -1;
        QTest::newRow("Delt alone") << QStringList{"Delt"} << "" << -1 << -1;
    }
    void findsThePairAmongCaptions()
    {
        QFETCH(QStringList, captions);
        QFETCH(QString, source);
        QFETCH(int, first);
        QFETCH(int, second);
        std::vector<std::string> names;
        for (const QString &caption : captions)
            names.push_back(caption.toStdString());
        const std::optional<ImpedancePair> pair = findImpedancePair(names);
        // An empty source stands for "no pair". When both sides agree on that, the test leaves
        // before the pair is dereferenced, so the -1 indices of those rows are not compared.
        QCOMPARE(pair.has_value(), !source.isEmpty());
        if (!pair)
            return;
        QCOMPARE(QString::fromStdString(pair->source()), source);
        QCOMPARE(pair->firstIndex, first);
        QCOMPARE(pair->secondIndex, second);
    }

    void everyPairGivesZBack_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const char *const pairs[][2] = {{"Z", "deg"}, {"Rs", "X"},  {"G", "B"},   {"Y", "deg"},
                                        {"Rs", "Cs"}, {"Rs", "Ls"}, {"Cs", "D"},  {"Cs", "Q"},
                                        {"Ls", "D"},  {"Ls", "Q"},  {"Cp", "Rp"}, {"Lp", "Rp"},
                                        {"Cp", "G"},  {"Lp", "G"},  {"Cp", "D"},  {"Cp", "Q"},
                                        {"Lp", "D"},  {"Lp", "Q"}};
        for (const auto &pair : pairs)
            QTest::addRow("%s %s", pair[0], pair[1]) << pair[0] << pair[1];
    }
    void everyPairGivesZBack()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        const std::optional<ImpedancePair> pair =
            findImpedancePair({first.toStdString(), second.toStdString()});
        QVERIFY(pair);
        // Both names are tested because a D, Q or G beside the C or L does not tell which kind it
        // is. A pair with neither letter, such as Rs and X, runs through the three impedances.
        const bool capacitive = first.startsWith('C') || second.startsWith('C');
        const bool inductive = first.startsWith('L') || second.startsWith('L');
        const double frequency = 1234.5;
        for (const std::complex<double> z : {std::complex<double>(3, -4), {0.5, 80}, {120, -0.7}}) {
            // A capacitance of a part that is inductive at this frequency comes out negative:
            // the pairs of C stand for capacitive parts, those of L for inductive ones.
            if ((capacitive && z.imag() > 0) || (inductive && z.imag() < 0))
                continue;
            const std::optional<double> a = parameterOfImpedance(pair->first, z, frequency);
            const std::optional<double> b = parameterOfImpedance(pair->second, z, frequency);
            QVERIFY(a && b);
            const std::complex<double> back = pair->impedance(*a, *b, frequency);
            // The tolerance is relative: for 3-4j, of magnitude 5, the result may be off by 5e-9.
            QVERIFY2(std::abs(back - z) < 1e-9 * std::abs(z),
                     qPrintable(QStringLiteral("%1 %2 gave %3%+4j")
                                    .arg(first, second)
                                    .arg(back.real())
                                    .arg(back.imag())));
        }
    }

    // D and Q as the instrument gives them: of a negative resistance (an active part, or an
    // open correction gone wrong) they keep its sign.
    void lossOfANegativeResistanceKeepsItsSign()
    {
        QCOMPARE(*parameterOfImpedance("D", {-3, -4}, 1000), -0.75);
        QCOMPARE(*parameterOfImpedance("Q", {-3, 4}, 1000), -4.0 / 3.0);
        QCOMPARE(*parameterOfImpedance("D", {3, 4}, 1000), 0.75);
    }

    void parametersZCannotGive()
    {
        QVERIFY(!parameterOfImpedance("Delt", {1, 1}, 1000));
        QVERIFY(!parameterOfImpedance("Vmoni", {1, 1}, 1000));
    }
};

QTEST_MAIN(tst_ImpedancePair)
#include "tst_impedancepair.moc"
