#include "ScriptedChannel.h"
#include "core/instrument/Commands.h"
#include "core/instrument/Connection.h"
#include "core/instrument/Model.h"
#include "core/link/SerialLink.h"
#include "core/sim/PtyHost.h"

#include <QtTest>

// Connecting: the connection check over a real pseudo-terminal, the model identification and
// the start-up commands line by line.
class tst_Connection : public QObject
{
    Q_OBJECT

private slots:
    void checkAnsweredBySimulatedInstrument()
    {
        PtyHost host;
        QVERIFY(host.start());
        SerialLink link;
        QCOMPARE(link.openDevice(host.devicePath()), 1);
        QCOMPARE(Connection::checkConnection(link), Connection::CheckResult::Answered);
        const Connection::Identity id = Connection::identifyModel(link);
        QCOMPARE(id.status, ReadStatus::Line);
        QCOMPARE(id.idnLine, QStringLiteral("TALVO,7660,0,1.00"));
        QCOMPARE(id.modelIndex, int(Model7660));
    }

    void checkSilentInstrumentIsNoResponse()
    {
        SimOptions options;
        options.fault = SimOptions::Fault::Silent;
        PtyHost host(options);
        QVERIFY(host.start());
        SerialLink link;
        QCOMPARE(link.openDevice(host.devicePath()), 1);
        QCOMPARE(Connection::checkConnection(link, 150), Connection::CheckResult::NoResponse);
    }

    void checkAnyLineCountsAndWriteFailureIsReported()
    {
        ScriptedChannel channel;
        channel.setReply(Cmd::headOffIdn(), "anything at all\n");
        QCOMPARE(Connection::checkConnection(channel, 150), Connection::CheckResult::Answered);
        QCOMPARE(channel.sent(), QStringList{":HEAD OFF;*IDN?"});

        ScriptedChannel broken;
        broken.setFailWrites(true);
        QCOMPARE(Connection::checkConnection(broken, 150), Connection::CheckResult::WriteFailed);
        ScriptedChannel failing;
        failing.setFailReads(true);
        QCOMPARE(Connection::checkConnection(failing, 150), Connection::CheckResult::LinkFailed);
    }

    void identifyModel_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("model");
        QTest::newRow("7610") << QByteArray("TALVO,7610,0,1.00\n") << 0;
        QTest::newRow("7640") << QByteArray("TALVO,7640,0,1.00\n") << 1;
        QTest::newRow("7660") << QByteArray("TALVO,7660,0,1.00\n") << 2;
        QTest::newRow("7680") << QByteArray("TALVO,7680,0,1.00\n") << 3;
        QTest::newRow("7660 variant 16") << QByteArray("TALVO,7660,16,1.00\n") << 4;
        QTest::newRow("7660 variant 15") << QByteArray("TALVO,7660,15,1.00\n") << 2;
        QTest::newRow("7660 variant absent") << QByteArray("TALVO,7660\n") << 2;
        QTest::newRow("7660 semicolons") << QByteArray("TALVO;7660;16\r\n") << 4;
        QTest::newRow("unknown model") << QByteArray("TALVO,3535,16,1.00\n") << 5;
        QTest::newRow("case counts") << QByteArray("talvo,7660a,16\n") << 5;
        QTest::newRow("empty reply") << QByteArray("\n") << 5;
    }
    void identifyModel()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, model);
        ScriptedChannel channel;
        channel.setReply(Cmd::idn(), reply);
        const Connection::Identity id = Connection::identifyModel(channel);
        QCOMPARE(channel.sent(), QStringList{"*IDN?"});
        QCOMPARE(id.modelIndex, model);
        QCOMPARE(id.idnLine,
                 QString::fromLatin1(reply).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
    }

    void initLcr_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("model 1: no scaling off")
            << 5 << 1 << QStringList{":MEAS:ITEM 5,0", ":HEAD OFF", "COMP OFF"};
        QTest::newRow("model 4 with Delt: no comparator off")
            << 0x4001 << 4 << QStringList{":MEAS:ITEM 1,64", ":HEAD OFF", ":SCALE OFF"};
        QTest::newRow("model 2 drops the Delt bit")
            << 0x4205 << 2 << QStringList{":MEAS:ITEM 5,2", ":HEAD OFF", ":SCALE OFF", "COMP OFF"};
    }
    void initLcr()
    {
        QFETCH(int, mask);
        QFETCH(int, model);
        QFETCH(QStringList, lines);
        ScriptedChannel channel;
        Connection::initLcr(channel, ParamSelection{qint16(mask), 2}, model);
        QCOMPARE(channel.sent(), lines);
    }

    void paramSelectionLines_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("Z, Cs, D") << (1 | 8 | 32) << 2
                                  << QStringList{":PAR1 Z", ":PAR2 Cs", ":PAR3 D", "MEAS:ITEM 41,0",
                                                 ":PAR4 OFF"};
        QTest::newRow("Delt alone on model 4")
            << 0x4000 << 4
            << QStringList{":PAR1 SIGM", "MEAS:ITEM 0,64", ":PAR2 OFF", ":PAR3 OFF", ":PAR4 OFF"};
        QTest::newRow("four with deg and B")
            << (4 | 0x200 | 0x1000 | 0x2000) << 0
            << QStringList{":PAR1 PHAS", ":PAR2 Rs", ":PAR3 X", ":PAR4 B", "MEAS:ITEM 4,50"};
    }
    void paramSelectionLines()
    {
        QFETCH(int, mask);
        QFETCH(int, model);
        QFETCH(QStringList, lines);
        QCOMPARE(Cmd::paramSelection(ParamSelection{qint16(mask), 0}, model), lines);
    }
};

QTEST_GUILESS_MAIN(tst_Connection)
#include "tst_connection.moc"
