#pragma once

#include "core/instrument/RunObserver.h"

#include <QString>

// The message that ends a run that was not ended by a failure: "Measurement finished.", or
// that it stopped while waiting for the instrument; then a line for rows written with missing
// fields and one for bytes discarded from the line, when there were any.
QString runEndText(const RunOutcome &outcome);
// The same with headline in place of "Measurement finished." (a run stopped before its end
// says how far it came); the stop-while-waiting line, when there is one, stays first.
QString runEndText(const RunOutcome &outcome, const QString &headline);
// The message of a run ended by a failing line: "Input Error!", "Program terminated.", and
// the line fault that ended it, when that was the cause.
QString linkFailureText(const RunOutcome &outcome);
