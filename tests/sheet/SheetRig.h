#pragma once

#include "MemorySpreadsheet.h"
#include "sheet/SheetRunOutput.h"
#include "sheet/SheetThread.h"

#include <QStandardPaths>

#include <memory>

// An in-memory spreadsheet program behind its own spreadsheet thread. The runs' recovery
// files go to the test location of the data folder, not the user's.
struct SheetRig {
    SheetRig() { QStandardPaths::setTestModeEnabled(true); }

    std::shared_ptr<MemorySpreadsheet> sheet = std::make_shared<MemorySpreadsheet>();
    std::unique_ptr<SheetThread> thread = std::make_unique<SheetThread>(sheet);

    std::shared_ptr<SheetRunOutput> output(SheetRunPlan plan)
    {
        return std::make_shared<SheetRunOutput>(*thread, std::move(plan));
    }
    void settle() { thread->waitIdle(std::chrono::seconds(10)); }
};
