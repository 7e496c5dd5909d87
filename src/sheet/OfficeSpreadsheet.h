#pragma once

#include "sheet/Spreadsheet.h"

// A spreadsheet that is an office program of its own: the Spreadsheet operations, and what a
// run asks of the office itself. The command-line tool reaches the Calc backend through it,
// loaded as a module (see OfficeModule).
class OfficeSpreadsheet : public Spreadsheet
{
public:
    // Whether attach() would start a private office: no office answers on the shared pipe
    // and none would be shown to the user.
    virtual bool wouldStartPrivateOffice() = 0;
    // Whether the office in use was started for this object alone (headless, private pipe and
    // profile, tied to this process).
    virtual bool usesPrivateOffice() const = 0;
    // Closes the pinned workbook without saving (its copy was saved); nothing when none is.
    virtual void closePinnedWorkbook() = 0;
    // Ends a private office (after its workbook was saved); a shared office stays open.
    virtual void endPrivateOffice() = 0;
};
