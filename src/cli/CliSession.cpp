/*
 * Opens one connection to the LCR meter, real or simulated, and carries all later traffic over it.
 * Command-line options become simulator options or a port, connect() opens and identifies that
 * port, and the model it finds then shapes the start-up commands and the settings query. Jobs that
 * touch the line are queued on the instrument thread while the calling thread waits, so they can
 * write their results straight into the caller's variables. A stop signal sets a shared token and,
 * until stopRunOnSignal() is called, also breaks off a read in progress. Failures are printed here
 * and returned as exit codes, so connect() must have succeeded before the model index means
 * anything.
 */
#include "cli/CliSession.h"

#include "cli/CliCommon.h"
#include "core/Messages.h"
#include "core/instrument/Acquisition.h"
#include "core/instrument/Commands.h"
#include "core/instrument/Connect.h"
#include "core/instrument/Model.h"
#include "core/link/PortCatalogue.h"
#include "core/params/NumberText.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sim/DutModel.h"
#include "core/sim/PtyHost.h"

CliSession::CliSession() : m_thread(std::make_unique<InstrumentThread>())
{
    // The handler captures this and uses both m_stop and m_thread, so it may not outlive the
    // session: the destructor clears it before anything else.
    Cli::setStopHandler([this] {
        m_stop.request();
        // A read not bounded by the stop (the connection check has its own time-out) ends now.
        m_thread->abortRead();
    });
}

CliSession::~CliSession()
{
    // The order matters. The handler goes first because it would otherwise reach a thread that is
    // gone; the close is queued while the thread still exists; and the simulated instrument goes
    // last, so that the other end of its port outlasts the thread using it.
    Cli::setStopHandler({});
    m_thread->submit([](InstrumentContext &context) { context.close(); });
    m_thread.reset();
    m_sim.reset();
}

void CliSession::endAfterLineFailure(const RunOutcome &outcome)
{
    // Other ends of a run send nothing here. If the context has no channel any more, run() skips
    // the job.
    if (outcome.end == RunEnd::LinkFailure)
        run([](LineChannel &channel) { channel.sendLine(Cmd::trigInt()); });
}

void CliSession::addOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        QStringLiteral("port"),
        QStringLiteral("sim (default: a simulated instrument), COM1 to COM8, or a device path."),
        QStringLiteral("P"), QStringLiteral("sim")));
    // With hidden false the ordinary simulator options appear in the help, while fault and
    // fault-after stay out of it through their own flag.
    addSimOptions(parser, QStringLiteral("sim-"), false);
}

void CliSession::addSimOptions(QCommandLineParser &parser, const QString &prefix, bool hidden)
{
    // An option is hidden when either the whole group or the option itself asks for it. An empty
    // valueName makes a plain switch, as for pace and noise; a name such as CODE makes the option
    // take a value.
    const auto add = [&](const QString &name, const QString &description,
                         const QString &valueName = {}, bool isHidden = false) {
        QCommandLineOption option(prefix + name, description, valueName);
        if (hidden || isHidden)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    };
    add(QStringLiteral("model"),
        QStringLiteral("Simulated model code: 7610, 7640, 7660 (default) or 7680; any other "
                       "number simulates a model the program does not know."),
        QStringLiteral("CODE"));
    add(QStringLiteral("variant"),
        QStringLiteral("Simulated variant field (\"16\" with 7660: model 4)."),
        QStringLiteral("V"));
    add(QStringLiteral("dut"),
        QStringLiteral("Simulated component: %1 (default capacitor), or a circuit with its "
                       "values in parameter order, as \"p(R0-L0,C0)=0.5,1e-4,5e-11\".")
            .arg(SimOptions::dutPresets().join(QStringLiteral(", "))),
        QStringLiteral("PRESET"));
    add(QStringLiteral("pace"), QStringLiteral("Pace every byte at 9600 baud."));
    add(QStringLiteral("measure-time"),
        QStringLiteral("Spend a measurement time per speed setting and averaging count."));
    add(QStringLiteral("noise"), QStringLiteral("Add a little noise to measured values."));
    add(QStringLiteral("fault"), QStringLiteral("Fault mode of the simulated instrument."),
        QStringLiteral("MODE"), true);
    add(QStringLiteral("fault-after"),
        QStringLiteral("Measurement replies answered soundly before the fault starts."),
        QStringLiteral("N"), true);
}

// Reads the options in turn and stops at the first bad one, with *error set. By then *options may
// be partly filled, so a caller must not use it after false. Model, variant, dut, fault and
// fault-after keep the values already in *options when they are not given.
bool CliSession::simOptionsFrom(const QCommandLineParser &parser, const QString &prefix,
                                SimOptions *options, QString *error)
{
    if (parser.isSet(prefix + QStringLiteral("model"))) {
        options->model = parser.value(prefix + QStringLiteral("model"));
        // Signs are refused separately from the number check, so "-7660" and "+7660" both fail
        // while "7660" passes. An unfamiliar code such as "7000" is accepted, since it simulates
        // an unknown model.
        if (!isPlainNumber(options->model, false) || options->model.startsWith(QLatin1Char('-')) ||
            options->model.startsWith(QLatin1Char('+'))) {
            *error = QStringLiteral(
                         "--%1model takes a model code such as 7610, 7640, 7660 or "
                         "7680, not \"%2\".")
                         .arg(prefix, options->model);
            return false;
        }
    }
    if (parser.isSet(prefix + QStringLiteral("variant")))
        options->variant = parser.value(prefix + QStringLiteral("variant"));
    if (parser.isSet(prefix + QStringLiteral("dut"))) {
        options->dut = parser.value(prefix + QStringLiteral("dut"));
        QString reason;
        if (!DutModel::isValid(options->dut, &reason)) {
            *error = QStringLiteral("Unknown --%1dut: %2.").arg(prefix, reason);
            return false;
        }
    }
    // Unlike the options with values, these three switches are assigned every time: one that is
    // absent sets its field to false whatever it held before.
    options->pace = parser.isSet(prefix + QStringLiteral("pace"));
    options->measureTime = parser.isSet(prefix + QStringLiteral("measure-time"));
    options->noise = parser.isSet(prefix + QStringLiteral("noise"));
    if (parser.isSet(prefix + QStringLiteral("fault"))) {
        const QString name = parser.value(prefix + QStringLiteral("fault"));
        if (!SimOptions::faultFromName(name, &options->fault)) {
            *error = QStringLiteral("Unknown --%1fault \"%2\"; the modes are %3.")
                         .arg(prefix, name, SimOptions::faultNames().join(QStringLiteral(", ")));
            return false;
        }
    }
    if (parser.isSet(prefix + QStringLiteral("fault-after"))) {
        const QString text = parser.value(prefix + QStringLiteral("fault-after"));
        bool ok = false;
        options->faultAfter = text.toInt(&ok);
        // Each test catches a different input: toInt() clears ok for text that is no integer or
        // does not fit an int, such as "99999999999", while "-1" converts well and is caught by
        // the range test. Zero is allowed.
        if (!ok || !isPlainNumber(text, false) || options->faultAfter < 0) {
            *error = QStringLiteral("--%1fault-after takes a whole number, not \"%2\".")
                         .arg(prefix, text);
            return false;
        }
    }
    return true;
}

int CliSession::connect(const QCommandLineParser &parser)
{
    QString device = parser.value(QStringLiteral("port"));
    // A negative entry means that the port is no catalogue entry and is opened by its device text.
    // The simulated instrument keeps -1 too, because its path is not looked up.
    int entry = -1;
    if (device.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0) {
        SimOptions options;
        QString error;
        if (!simOptionsFrom(parser, QStringLiteral("sim-"), &options, &error)) {
            Cli::printError(error);
            return Cli::ExitInvalidInput;
        }
        // Held by the session rather than by this function, because the instrument has to go on
        // answering after connect() returns.
        m_sim = std::make_unique<PtyHost>(options);
        if (!m_sim->start()) {
            Cli::printError(QString::fromLatin1(Msg::PortCannotOpen));
            return Cli::ExitPortFailed;
        }
        // From here on the simulated port is handled like any device path given by the user.
        device = m_sim->devicePath();
        // A preset is shown by its lower-case name, anything else by the circuit's description.
        // Passing all four texts to one arg() call keeps a percent sign in one of them from being
        // taken as a place marker.
        Cli::printError(QStringLiteral("Using a simulated instrument (model %1%2, %3) on %4.")
                            .arg(options.model,
                                 options.variant.isEmpty()
                                     ? QString()
                                     : QStringLiteral(" variant ") + options.variant,
                                 SimOptions::dutPresets().contains(options.dut.toLower())
                                     ? options.dut.toLower()
                                     : DutModel(options.dut).description(),
                                 device));
    } else {
        // The simulated instrument's options do nothing on a real port: refused, not ignored.
        for (const QString &name : parser.optionNames()) {
            if (name.startsWith(QLatin1String("sim-")) && parser.isSet(name)) {
                Cli::printError(QStringLiteral("--%1 sets up the simulated instrument: it needs "
                                               "--port sim (the default), not --port %2.")
                                    .arg(name, device));
                return Cli::ExitInvalidInput;
            }
        }
        entry = PortCatalogue::indexOfComName(device);
    }

    enum class Outcome { Connected, PortFailed, NoResponse, LinkFailed };
    Outcome outcome = Outcome::Connected;
    QString detail;
    QString advice;
    Cli::printError(QStringLiteral("Connecting to %1 ...")
                        .arg(entry >= 0 ? PortCatalogue::menuText(entry) : device));
    const StopToken *stop = &m_stop;
    // The job writes to this function's local variables by reference. That holds only because
    // waitIdle() below returns before they go out of scope or are read.
    m_thread->submit([&, stop](InstrumentContext &context) {
        const auto open = [entry, &device](InstrumentContext &c, QString *error,
                                           QString *openAdvice) {
            return Connection::openPort(c, entry, device, error, openAdvice);
        };
        const Connection::Attempt attempt =
            Connection::connectAndIdentify(context, open, Connection::CheckTimeoutMs,
                                           Acquisition::stopLimits(stop));
        if (!attempt.opened) {
            detail = attempt.openError;
            advice = attempt.openAdvice;
            outcome = Outcome::PortFailed;
            return;
        }
        // Answered only means that something replied to the check; the identity is judged
        // separately below. Any result other than Answered or LinkFailed counts as no response.
        switch (attempt.check) {
            case Connection::CheckResult::Answered:
                break;
            case Connection::CheckResult::LinkFailed:
                outcome = Outcome::LinkFailed;
                detail = attempt.linkError;
                return;
            default:
                outcome = Outcome::NoResponse;
                return;
        }
        m_identity = attempt.identity;
        // Only a complete identity line makes a connection. A failed read becomes LinkFailed; a
        // time-out or an aborted read becomes NoResponse, and the switch below then tells a stop
        // from a silent instrument by the token.
        if (m_identity.status != ReadStatus::Line) {
            detail = attempt.linkError;
            outcome =
                m_identity.status == ReadStatus::Failed ? Outcome::LinkFailed : Outcome::NoResponse;
            context.close();
        }
    });
    m_thread->waitIdle();

    switch (outcome) {
        case Outcome::Connected:
            Cli::printError(QStringLiteral("Connected: model index %1.")
                                .arg(modelIndexNumber(m_identity.modelIndex)));
            return Cli::ExitOk;
        case Outcome::PortFailed:
            Cli::printError(QString::fromLatin1(Msg::PortCannotOpen));
            // Advice replaces the raw error text instead of adding to it; with neither, the
            // general message stands alone.
            if (!advice.isEmpty())
                Cli::printError(advice);
            else if (!detail.isEmpty())
                Cli::printError(QStringLiteral("(%1: %2)").arg(device, detail));
            return Cli::ExitPortFailed;
        case Outcome::NoResponse:
            // Ctrl+C cuts the connection check short: that is a stop, not a silent instrument.
            if (m_stop.requested()) {
                Cli::printError(QStringLiteral("Stopped while connecting to the instrument."));
                return Cli::ExitStopped;
            }
            Cli::printError(QString::fromLatin1(Msg::NoResponse));
            return Cli::ExitNoResponse;
        case Outcome::LinkFailed:
            return readFailed(ReadStatus::Failed, detail);
    }
    return Cli::ExitNoResponse;
}

int CliSession::connect(const QCommandLineParser &parser, const ParamSelection &selection)
{
    // The selection can be checked only after connecting, since the model index comes from the
    // instrument's identity. When the check fails the port stays open until the session is
    // destroyed.
    if (const int code = connect(parser); code != Cli::ExitOk)
        return code;
    return Cli::checkParamsForModel(selection, modelIndex()) ? Cli::ExitOk : Cli::ExitInvalidInput;
}

void CliSession::run(const std::function<void(LineChannel &)> &job)
{
    // Taking job by reference is sound because this function waits for it to finish. Without an
    // open channel the job is skipped without a message, and the caller's variables keep their
    // initial values.
    m_thread->submit([&job](InstrumentContext &context) {
        if (context.channel())
            job(*context.channel());
    });
    m_thread->waitIdle();
}

int CliSession::readFailed(ReadStatus status, const QString &detail)
{
    // Meant for failed reads only: a status other than Failed or TimedOut gets the stop message.
    // Failed and TimedOut differ in their text but share ExitNoResponse.
    if (status == ReadStatus::Failed)
        Cli::printError(QString::fromLatin1(Msg::LineInputError));
    else if (status == ReadStatus::TimedOut)
        Cli::printError(QString::fromLatin1(Msg::NoResponse));
    else
        Cli::printError(QString::fromLatin1(Msg::StoppedWhileWaiting));
    if (!detail.isEmpty())
        Cli::printError(QStringLiteral("(%1)").arg(detail));
    // Only a stop signal aborts a read: the operator's stop has its own exit code.
    return status == ReadStatus::Aborted ? Cli::ExitStopped : Cli::ExitNoResponse;
}

void CliSession::sendStartUp(LineChannel &channel, const ParamSelection &selection,
                             ModelIndex modelIndex, bool programParams)
{
    // The common start-up comes before the selection's own commands, so that those have the last
    // word on the parameters.
    Connection::initLcr(channel, selection, modelIndex);
    if (programParams) {
        for (const QString &line : Cmd::paramSelection(selection, modelIndex))
            channel.sendLine(line);
    }
}

int CliSession::querySettings(const ParamSelection &selection, bool programParams,
                              InstrumentSettings *settings)
{
    ReadStatus status = ReadStatus::Line;
    QString detail;
    const ModelIndex model = modelIndex();
    run([&](LineChannel &channel) {
        sendStartUp(channel, selection, model, programParams);
        // These limits carry the time-out but no stop token. A stop signal ends this read through
        // abortRead() in the constructor's handler, so the query belongs before stopRunOnSignal().
        status = settings->query(channel, model, ReadLimits{QueryReplyTimeoutMs, {}});
        // The error text is copied inside the job because the channel is handed only to jobs on
        // the instrument thread.
        if (status == ReadStatus::Failed)
            detail = channel.errorString();
    });
    return status == ReadStatus::Line ? Cli::ExitOk : readFailed(status, detail);
}

void CliSession::stopRunOnSignal()
{
    // Replaces the constructor's handler with one that leaves out abortRead(). From then on a stop
    // is noticed only by code that looks at the token, such as reads made with
    // Acquisition::stopLimits().
    Cli::setStopHandler([this] { m_stop.request(); });
}
