#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <csignal>

// Runs the built talvo-lcr-cli (TALVO_LCR_CLI) as a process and collects what it printed.
namespace CliRunner {

struct Result {
    int exitCode = -1; // -1: killed after the time-out; -2: crashed
    QStringList out;   // lines of standard output, line ends removed
    QString err;
};

inline void startTool(QProcess &process, const QStringList &args)
{
    process.start(QStringLiteral(TALVO_LCR_CLI), args);
}

// Waits for the process to end and collects its output.
inline Result finish(QProcess &process, int timeoutMs = 20000)
{
    Result result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    const QString out = QString::fromLatin1(process.readAllStandardOutput());
    result.out = out.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Runs the tool with input on its standard input (then closed) to its end.
inline Result runTool(const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    startTool(process, args);
    process.write(input);
    process.closeWriteChannel();
    return finish(process);
}

// Waits until the running tool has printed text on standard error (which is then consumed).
// False when the text did not come within the time-out.
inline bool waitForError(QProcess &process, const QString &text, int timeoutMs = 15000)
{
    QString err;
    QElapsedTimer clock;
    clock.start();
    while (!(err += QString::fromLocal8Bit(process.readAllStandardError())).contains(text)) {
        if (clock.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// waitForError, then SIGINT (the Ctrl+C of a terminal).
inline bool interruptAfter(QProcess &process, const QString &text, int timeoutMs = 15000)
{
    if (!waitForError(process, text, timeoutMs))
        return false;
    ::kill(pid_t(process.processId()), SIGINT);
    return true;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace CliRunner
