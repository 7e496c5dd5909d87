#pragma once

#include "core/instrument/Connection.h"
#include "core/instrument/InstrumentThread.h"

#include <QString>

#include <functional>

// Connecting to the instrument, as the opening screen and the command-line tool both do it:
// open the port, the connection check, then IdentifyModel. Runs on the instrument thread.
namespace Connection {

// Opens a port and installs it in the context; false when it does not open (error then holds
// the reason given by the system and advice what the operator can do, when asked for).
using PortOpener = std::function<bool(InstrumentContext &context, QString *error, QString *advice)>;

// Opens port entry 0 to 7 (COM1 to COM8) or, for entry -1, the device path.
bool openPort(InstrumentContext &context, int entry, const QString &device,
              QString *error = nullptr, QString *advice = nullptr);

struct Attempt {
    bool opened = false;
    QString openError;  // the system's reason when the port did not open
    QString openAdvice; // what the operator can do about it
    CheckResult check = CheckResult::NoResponse;
    Identity identity; // only when the check was answered
    // The line's own error text when the check or the identification failed on the line.
    QString linkError;
};

// Opens the port, checks the connection and, when answered, identifies the model. Without an
// answer the port is closed again; after an answer it stays open, whatever the identification
// gave, and the caller decides.
Attempt connectAndIdentify(InstrumentContext &context, const PortOpener &open,
                           int checkTimeoutMs = CheckTimeoutMs,
                           const ReadLimits &identifyLimits = {});

} // namespace Connection
