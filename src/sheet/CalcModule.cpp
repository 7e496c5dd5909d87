// The Calc backend as a module, for the command-line tool (see OfficeModule).
#include "sheet/CalcSpreadsheet.h"
#include "sheet/OfficeModule.h"

extern "C" Q_DECL_EXPORT OfficeSpreadsheet *talvo_lcr_create_calc_spreadsheet(
    const OfficeOptions &options)
{
    return new CalcSpreadsheet(options);
}
