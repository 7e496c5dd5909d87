#pragma once

#include "sheet/OfficeLauncher.h"

#include <QString>

// What a user does in the office while a run writes to it, done over the office's own
// connection from the test: the workbook that holds the sheet named `sheet` closed without
// saving (the close box and "Don't Save"), or saved under a new name ("Save As"). False with
// the reason when the office or the sheet is not found.
namespace OfficeUser {
bool closeWorkbookWithSheet(const OfficeOptions &office, const QString &sheet, QString *error);
// Every workbook of the office closed without saving; false when none was open.
bool closeEveryWorkbook(const OfficeOptions &office, QString *error);
bool saveWorkbookWithSheetAs(const OfficeOptions &office, const QString &sheet, const QString &path,
                             QString *error);
} // namespace OfficeUser
