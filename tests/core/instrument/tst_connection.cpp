/*
 * Checks how a link is probed, how the *IDN? reply is mapped to a model, and which command lines
 * follow from a parameter mask and that model. The first two tests run PtyHost's simulated
 * instrument behind a SerialLink, so bytes cross a real device path. The others use a
 * ScriptedChannel, which replays fixed replies and records the lines sent, or call the command
 * builder directly.
 */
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
        QVERIFY(link.openDevice(host.devicePath()));
        QCOMPARE(Connection::checkConnection(link), Connection::CheckResult::Answered);
        const Connection::Identity id = Connection::identifyModel(link);
        QCOMPARE(id.status, ReadStatus::Line);
        QCOMPARE(id.idnLine, QStringLiteral("TALVO,7660,0,1.00"));
        QCOMPARE(id.modelIndex, ModelIndex::M7660);
    }

    void checkSilentInstrumentIsNoResponse()
    {
        SimOptions options;
        options.fault = SimOptions::Fault::Silent;
        PtyHost host(options);
        QVERIFY(host.start());
        SerialLink link;
        QVERIFY(link.openDevice(host.devicePath()));
        QCOMPARE(Connection::checkConnection(link, 150), Connection::CheckResult::NoResponse);
    }

    void checkAnyLineCountsAndWriteFailureIsReported()
    {
        ScriptedChannel channel;
        channel.setReply(Cmd::headOffIdn(), "anything at all\n");
        // The reply is no identification at all; checkConnection only needs a line to arrive, and
        // leaves judging its content to identifyModel.
        QCOMPARE(Connection::checkConnection(channel, 150), Connection::CheckResult::Answered);
        QCOMPARE(channel.sent(), QStringList{":HEAD OFF;*IDN?"});

        ScriptedChannel broken;
        broken.setFailWrites(true);
        QCOMPARE(Connection::checkConnection(broken, 150), Connection::CheckResult::WriteFailed);
        // A read error is told apart from silence: LinkFailed here, NoResponse for an instrument
        // that sends nothing.
        ScriptedChannel failing;
        failing.setFailReads(true);
        QCOMPARE(Connection::checkConnection(failing, 150), Connection::CheckResult::LinkFailed);
    }

    void identifyModel_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ModelIndex>("model");
        QTest::newRow("7610") << QByteArray("TALVO,7610,0,1.00\n") << ModelIndex::M7610;
        QTest::newRow("7640") << QByteArray("TALVO,7640,0,1.00\n") << ModelIndex::M7640;
        QTest::newRow("7660") << QByteArray("TALVO,7660,0,1.00\n") << ModelIndex::M7660;
        QTest::newRow("7680") << QByteArray("TALVO,7680,0,1.00\n") << ModelIndex::M7680;
        // The third field chooses between the two 7660 entries: 16 gives M7660v16, while 15 or an
        // absent field gives M7660.
        QTest::newRow("7660 variant 16")
            << QByteArray("TALVO,7660,16,1.00\n") << ModelIndex::M7660v16;
        QTest::newRow("7660 variant 15") << QByteArray("TALVO,7660,15,1.00\n") << ModelIndex::M7660;
        QTest::newRow("7660 variant absent") << QByteArray("TALVO,7660\n") << ModelIndex::M7660;
        // Semicolons split the fields as commas do, and the carriage return after 16 must not keep
        // the variant from being recognised.
        QTest::newRow("7660 semicolons") << QByteArray("TALVO;7660;16\r\n") << ModelIndex::M7660v16;
        QTest::newRow("unknown model") << QByteArray("TALVO,3535,16,1.00\n") << ModelIndex::Other;
        QTest::newRow("case counts") << QByteArray("talvo,7660a,16\n") << ModelIndex::Other;
        QTest::newRow("empty reply") << QByteArray("\n") << ModelIndex::Other;
    }
    void identifyModel()
    {
        QFETCH(QByteArray, reply);
        QFETCH(ModelIndex, model);
        ScriptedChannel channel;
        channel.setReply(Cmd::idn(), reply);
        const Connection::Identity id = Connection::identifyModel(channel);
        QCOMPARE(channel.sent(), QStringList{"*IDN?"});
        QCOMPARE(id.modelIndex, model);
        // idnLine is the reply without its line end. The expectation strips both characters
        // because one row ends in CR LF and the others in LF alone.
        QCOMPARE(id.idnLine,
                 QString::fromLatin1(reply).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
    }

    void initLcr_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<ModelIndex>("model");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("7640: no scaling off")
            << 5 << ModelIndex::M7640 << QStringList{":MEAS:ITEM 5,0", ":HEAD OFF", "COMP OFF"};
        // The item mask goes out as two decimal numbers, low byte first: 0x4001 gives 1 and 0x40 =
        // 64.
        QTest::newRow("7660 variant 16 with Delt: no comparator off")
            << 0x4001 << ModelIndex::M7660v16
            << QStringList{":MEAS:ITEM 1,64", ":HEAD OFF", ":SCALE OFF"};
        // The high byte 0x42 is 66. Without the 0x40 bit, which is masked out for this model, 2 is
        // left, so the line reads 5,2.
        QTest::newRow("7660 drops the Delt bit")
            << 0x4205 << ModelIndex::M7660
            << QStringList{":MEAS:ITEM 5,2", ":HEAD OFF", ":SCALE OFF", "COMP OFF"};
    }
    void initLcr()
    {
        QFETCH(int, mask);
        QFETCH(ModelIndex, model);
        QFETCH(QStringList, lines);
        ScriptedChannel channel;
        // The int column is narrowed to qint16. The masks in the table stay below 0x8000, so none
        // of them turns negative.
        Connection::initLcr(channel, ParamSelection{qint16(mask), 2}, model);
        QCOMPARE(channel.sent(), lines);
    }

    void paramSelectionLines_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<ModelIndex>("model");
        QTest::addColumn<QStringList>("lines");
        // The low byte is 1 + 8 + 32 = 41 and the high byte is 0. The used slots are named first,
        // then the item mask is sent, and the slot left over is switched off after it.
        QTest::newRow("Z, Cs, D") << (1 | 8 | 32) << ModelIndex::M7660
                                  << QStringList{":PAR1 Z", ":PAR2 Cs", ":PAR3 D", "MEAS:ITEM 41,0",
                                                 ":PAR4 OFF"};
        // No bit of the low byte is set, so the first number is 0. A single parameter still takes
        // PAR1, and the three free slots each get an OFF line.
        QTest::newRow("Delt alone on the 7660 variant 16")
            << 0x4000 << ModelIndex::M7660v16
            << QStringList{":PAR1 SIGM", "MEAS:ITEM 0,64", ":PAR2 OFF", ":PAR3 OFF", ":PAR4 OFF"};
        // The low byte is 4 and the high byte is 0x02 + 0x10 + 0x20 = 50. All four slots are
        // taken, so no OFF line follows the item mask.
        QTest::newRow("four with deg and B")
            << (4 | 0x200 | 0x1000 | 0x2000) << ModelIndex::M7610
            << QStringList{":PAR1 PHAS", ":PAR2 Rs", ":PAR3 X", ":PAR4 B", "MEAS:ITEM 4,50"};
    }
    void paramSelectionLines()
    {
        QFETCH(int, mask);
        QFETCH(ModelIndex, model);
        QFETCH(QStringList, lines);
        QCOMPARE(Cmd::paramSelection(ParamSelection{qint16(mask), 0}, model), lines);
    }
};

QTEST_GUILESS_MAIN(tst_Connection)
#include "tst_connection.moc"
