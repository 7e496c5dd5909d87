#pragma once

#include "analysis/KramersKronig.h"

#include <QString>

// The validity check's result in words, the same in the command-line tool and the windows.
namespace ValidityReport {

// "valid", "drift", "systematic" or "not testable" (the JSON key's values).
QString findingName(ValidityCheck::Finding finding);
// "impedance, 12 RC elements" or "rational fit with stable poles, admittance, 8 poles".
QString methodText(const ValidityCheck &check);
// "valid: noise 0.93 %, no systematic residual"; "invalid: drift, the impedance changes along
// the sweep by about 5 % ..."; "invalid: a systematic residual of up to 0.7 % from 1 kHz to
// 12 kHz ..."; "not testable: ..."; limit (0 for none) as given to the check.
QString verdict(const ValidityCheck &check, double limit);
// What an invalid spectrum is found to have: the verdict without its "invalid: ".
QString faultText(const ValidityCheck &check, double limit);
// "12.5 kHz"
QString frequencyText(double hz);

} // namespace ValidityReport
