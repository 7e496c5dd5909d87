/*
 * Ties each command name to its usage summary and to the function that runs it. The functions are
 * only declared in the header, so a new command needs a row here as well before a reader of the
 * table can find it.
 */
#include "cli/Commands.h"

namespace Cli {

// One line per command; the order is the order of the usage text.
const std::vector<Command> &commands()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid. Each row follows the field order of Command.
    static const std::vector<Command> table = {
        {"simulate", "serve a simulated instrument on a pseudo-terminal until interrupted",
         runSimulate},
        {"identify", "connect, print the *IDN? reply and the model index", runIdentify},
        {"measure", "connect and take one measurement of the selected parameters", runMeasure},
        {"settings", "connect and print the instrument's present settings", runSettings},
        {"interval", "measure at a fixed interval into a comma-separated file", runInterval},
        {"acquire", "acquire one row per Enter key into a comma-separated file", runAcquire},
        {"sweep", "sweep frequency, voltage or current over a list into a comma-separated file",
         runSweep},
        {"runs",
         "list, show, export or delete the catalogued runs, or send them to the lab's "
         "server",
         runRuns},
        {"fit", "fit an equivalent circuit to the impedance spectrum of sweep files or runs",
         runFit},
        {"validate", "check a spectrum with the linear Kramers-Kronig test (exit code 6: fails)",
         runValidate},
    };
    return table;
}

} // namespace Cli
