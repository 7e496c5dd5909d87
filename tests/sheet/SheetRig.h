#pragma once

#include "sheet/MemorySpreadsheet.h"
#include "sheet/SheetRunOutput.h"
#include "sheet/SheetThread.h"

#include <memory>

// An in-memory spreadsheet program behind its own spreadsheet thread.
struct SheetRig {
    std::shared_ptr<MemorySpreadsheet> sheet = std::make_shared<MemorySpreadsheet>();
    std::unique_ptr<SheetThread> thread = std::make_unique<SheetThread>(sheet);

    std::shared_ptr<SheetRunOutput> output(SheetRunPlan plan)
    {
        return std::make_shared<SheetRunOutput>(*thread, std::move(plan));
    }
    void settle() { thread->waitIdle(std::chrono::seconds(10)); }
};
