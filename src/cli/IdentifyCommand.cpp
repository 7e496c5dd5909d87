/*
 * Opens a session with the instrument and prints who answered. The identity and the model index
 * are read after connect() has returned ExitOk; any other code from it ends the command with that
 * code and nothing printed here.
 */
#include "cli/CliCommon.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "core/instrument/Model.h"

// identify: connects and prints the "*IDN?" reply as received and the model index.
int Cli::runIdentify(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Connects and prints the *IDN? reply and the model index."));
    CliSession::addOptions(parser);
    if (const int code = parseArguments(parser, QStringLiteral("identify"), args); code >= 0)
        return code;
    CliSession session;
    if (const int code = session.connect(parser); code != ExitOk)
        return code;
    printLine(QStringLiteral("idn: ") + session.identity().idnLine);
    printLine(QStringLiteral("model-index: %1").arg(modelIndexNumber(session.modelIndex())));
    return ExitOk;
}
