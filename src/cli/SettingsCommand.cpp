#include "cli/CliCommon.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "core/output/TextResultFile.h"
#include "core/settings/InstrumentSettings.h"

// settings: connects, sends the start-up commands, runs the settings query and prints the
// nine setting rows as a result file writes them ("name,value", CR LF).
int Cli::runSettings(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Connects and prints the instrument's present settings as the rows a "
                       "result file begins with."));
    CliSession::addOptions(parser);
    if (const int code = parseArguments(parser, QStringLiteral("settings"), args); code >= 0)
        return code;

    CliSession session;
    if (const int code = session.connect(parser); code != ExitOk)
        return code;
    InstrumentSettings settings;
    if (const int code = session.querySettings(ParamSelection(), false, &settings); code != ExitOk)
        return code;

    TextResultFile out;
    if (!out.openStdout()) {
        printError(out.errorString());
        return ExitFileError;
    }
    for (const SettingRow &row : settings.settingRows()) {
        if (!out.writeLine(row.name + QLatin1Char(',') + row.value)) {
            printError(out.errorString());
            return ExitFileError;
        }
    }
    out.close();
    return ExitOk;
}
