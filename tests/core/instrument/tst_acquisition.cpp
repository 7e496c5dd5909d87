/*
 * Checks that a reused Reading holds only what the latest acquire call brought in, that bytes
 * waiting on the line are thrown away and counted before a query, and that a RunOutcome is turned
 * into the right closing message. The acquisition tests drive Acquisition::acquire through a
 * ScriptedChannel, whose responder or send hook decides what arrives. The message test needs no
 * channel: it fills the outcome by hand and compares the text.
 */
#include "ScriptedChannel.h"
#include "core/Messages.h"
#include "core/instrument/Acquisition.h"
#include "core/instrument/RunEndText.h"

#include <QTest>

// One acquisition as every run takes it, and the message a run ends with.
class TstAcquisition : public QObject
{
    Q_OBJECT
private slots:
    void repliesNeverCarryOver_data();
    void repliesNeverCarryOver();
    void waitingBytesDiscardedBeforeEachQuery();
    void runEndText_data();
    void runEndText();
};

void TstAcquisition::repliesNeverCarryOver_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("missing");
    // The values list is padded with empty strings to four entries, so a two-field reply gives 5,
    // 6 and two blanks. The missing column looks only at the two fields asked for.
    QTest::newRow("whole") << QByteArray("5,6\n") << QStringList{"5", "6", "", ""} << false;
    QTest::newRow("one field short") << QByteArray("5\n") << QStringList{"5", "", "", ""} << true;
    QTest::newRow("empty line") << QByteArray("\n") << QStringList{"", "", "", ""} << true;
    QTest::newRow("empty field") << QByteArray(",6\n") << QStringList{"", "6", "", ""} << true;
    // A fifth field is kept, so four is the least length of the list and not a limit.
    QTest::newRow("more fields than asked")
        << QByteArray("5,6,7,8,9\n") << QStringList{"5", "6", "7", "8", "9"} << false;
}

void TstAcquisition::repliesNeverCarryOver()
{
    QFETCH(QByteArray, second);
    QFETCH(QStringList, values);
    QFETCH(bool, missing);
    ScriptedChannel channel;
    QByteArray reply = "1,2,3,4\n";
    // The lambda holds reply by reference, so the later assignment changes the next answer. The
    // monitor query gets 9,9, which would show up in the second reading if old monitor fields
    // stayed.
    channel.setResponder([&](const QString &line) -> QByteArray {
        return line == QLatin1String("MEAS?") ? reply : QByteArray("9,9\n");
    });
    Acquisition::Reading reading;
    QCOMPARE(Acquisition::acquire(channel, QStringLiteral("MEAS?"), true, reading),
             ReadStatus::Line);
    QVERIFY(!reading.missingFields(4, true));
    reply = second;
    QCOMPARE(Acquisition::acquire(channel, QStringLiteral("MEAS?"), false, reading),
             ReadStatus::Line);
    QCOMPARE(reading.values, values);
    QCOMPARE(reading.monitor, (QStringList{"", ""})); // not asked this time: nothing kept
    QCOMPARE(reading.missingFields(2, false), missing);
}

void TstAcquisition::waitingBytesDiscardedBeforeEachQuery()
{
    ScriptedChannel channel;
    channel.useDefaultInstrument(QStringLiteral("1.0E+00,2.0E+00"));
    channel.setOnSend([&](const QString &line) {
        if (line == QLatin1String("MEAS?"))
            channel.inject("\n"); // a second line end, as after an echo: one stray byte
    });
    channel.inject("*TRG,MEAS?\n"); // 11 bytes left from an earlier exchange
    Acquisition::Reading reading;
    QCOMPARE(Acquisition::acquire(channel, QStringLiteral("MEAS?"), true, reading),
             ReadStatus::Line);
    QCOMPARE(reading.values.mid(0, 2), (QStringList{"1.0E+00", "2.0E+00"}));
    QCOMPARE(reading.monitor, (QStringList{"1.0000E+00", "2.0000E-03"}));
    // Eleven bytes go before MEAS? and the stray line end goes before the monitor query, so the
    // count adds up over both queries of one acquire: 11 + 1 = 12.
    QCOMPARE(reading.discardedBytes, 12);
}

void TstAcquisition::runEndText_data()
{
    QTest::addColumn<bool>("abandoned");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<int>("missingRows");
    QTest::addColumn<int>("discarded");
    QTest::addColumn<QString>("text");
    const QString finished = QString::fromLatin1(Msg::MeasurementFinished);
    QTest::newRow("finished") << false << false << 0 << 0 << finished;
    QTest::newRow("stopped while waiting")
        << true << false << 0 << 0 << QString::fromLatin1(Msg::StoppedWhileWaiting);
    QTest::newRow("reply time-out")
        << true << true << 0 << 0 << QString::fromLatin1(Msg::StoppedReplyTimeOut);
    QTest::newRow("missing fields and discarded bytes")
        << false << false << 2 << 40
        << finished +
               "\r\n2 of 10 rows had missing fields (written empty)."
               "\r\n40 bytes left on the line before a query were discarded.";
}

void TstAcquisition::runEndText()
{
    QFETCH(bool, abandoned);
    QFETCH(bool, timedOut);
    QFETCH(int, missingRows);
    QFETCH(int, discarded);
    QFETCH(QString, text);
    RunOutcome outcome;
    outcome.stopped = abandoned;
    outcome.replyAbandoned = abandoned;
    outcome.replyTimedOut = timedOut;
    outcome.rowsWritten = 10;
    outcome.rowsMissingFields = missingRows;
    outcome.discardedBytes = discarded;
    // The leading :: is needed because inside the class the plain name means the test slot, which
    // takes no argument.
    QCOMPARE(::runEndText(outcome), text);
}

QTEST_GUILESS_MAIN(TstAcquisition)
#include "tst_acquisition.moc"
