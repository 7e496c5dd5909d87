#pragma once

#include "sheet/OfficeLauncher.h"
#include "sheet/OfficeSpreadsheet.h"

#include <memory>

// The Calc backend as a module (talvo-lcr-calc.so beside the program's libraries): the
// command-line tool loads it, and the office's UNO libraries with it, only for a run to a
// sheet.
namespace OfficeModule {

// The module's file: ../lib/.../talvo-lcr/modules/talvo-lcr-calc.so from the program's folder.
QString path();
// A Calc backend for `options`; null with *error saying what is missing when the module cannot
// be loaded.
std::shared_ptr<OfficeSpreadsheet> createCalc(const OfficeOptions &options, QString *error);

} // namespace OfficeModule

// What the module gives (talvo_lcr_create_calc_spreadsheet): a new Calc backend, for `delete`
// by the caller.
using CreateCalcSpreadsheet = OfficeSpreadsheet *(const OfficeOptions &options);
