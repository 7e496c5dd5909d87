#pragma once

#include "core/instrument/Connection.h"
#include "core/instrument/InstrumentThread.h"
#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/params/ParamSelection.h"
#include "core/sim/SimInstrument.h"

#include <QCommandLineParser>

#include <functional>
#include <memory>

class InstrumentSettings;
class PtyHost;

// One connection of the tool to the instrument, made as the opening screen makes it:
// open the port, ":HEAD OFF;*IDN?" with four seconds for any reply line, then IdentifyModel.
// Everything that talks to the instrument runs on the session's instrument thread.
//
// --port P: "sim" (default) serves a simulated instrument in-process (--sim-model,
// --sim-variant, --sim-dut; --sim-fault for tests); COM1 to COM8 select a port entry; any
// other text is a device path.
class CliSession
{
public:
    CliSession();
    ~CliSession(); // closes the port, stops the simulated instrument

    static void addOptions(QCommandLineParser &parser);

    // Connects. Returns Cli::ExitOk, or the exit code after printing the message:
    // ExitInvalidInput (bad option), ExitPortFailed, ExitNoResponse.
    int connect(const QCommandLineParser &parser);
    // connect(), then the --params selection checked against the model found: ExitInvalidInput
    // with the message when it asks for a parameter the model lacks.
    int connect(const QCommandLineParser &parser, const ParamSelection &selection);

    ModelIndex modelIndex() const { return m_identity.modelIndex; }
    const Connection::Identity &identity() const { return m_identity; }

    // Runs job on the instrument thread and waits until it has run.
    void run(const std::function<void(LineChannel &)> &job);

    // The start-up commands as the main window sends them, then the selection's own commands
    // when programParams (--params was given).
    static void sendStartUp(LineChannel &channel, const ParamSelection &selection,
                            ModelIndex modelIndex, bool programParams);
    // sendStartUp() and the settings query, each reply waiting up to QueryReplyTimeoutMs.
    // Cli::ExitOk, or the exit code of a failed read after its message.
    int querySettings(const ParamSelection &selection, bool programParams,
                      InstrumentSettings *settings);

    // From here a stop signal is the Stop of a run: the reply in progress is still awaited
    // (up to the stop grace) instead of abandoned.
    void stopRunOnSignal();

    // Requested by SIGINT or SIGTERM while the session lives; reads made with
    // Acquisition::stopLimits(&stop()) then give up after the stop grace.
    StopToken &stop() { return m_stop; }
    InstrumentThread &thread() { return *m_thread; }

    // A run that ended on a failing line (a reply line past the length limit, say) may leave
    // the meter on external triggering: "TRIG INT" is sent once more. On a line that is gone
    // the write merely fails.
    void endAfterLineFailure(const RunOutcome &outcome);

    // Prints the message of a read that failed or was abandoned and gives the exit code:
    // ExitNoResponse ("LineInput Error!" for a failed line, the no-response message for a reply
    // that did not come in time), ExitStopped with a stop note for a read a stop signal cut
    // short; the link's detail follows when given.
    static int readFailed(ReadStatus status, const QString &detail = {});

    // The simulated instrument's options from --PREFIXmodel, --PREFIXvariant, --PREFIXdut,
    // --PREFIXfault, --PREFIXpace, --PREFIXmeasure-time, --PREFIXnoise (prefix "sim-" for the
    // in-process instrument, "" for the simulate command).
    static void addSimOptions(QCommandLineParser &parser, const QString &prefix, bool hidden);
    static bool simOptionsFrom(const QCommandLineParser &parser, const QString &prefix,
                               SimOptions *options, QString *error);

private:
    std::unique_ptr<PtyHost> m_sim;
    std::unique_ptr<InstrumentThread> m_thread;
    Connection::Identity m_identity;
    StopToken m_stop;
};
