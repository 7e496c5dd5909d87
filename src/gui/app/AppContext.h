#pragma once

#include "core/instrument/InstrumentThread.h"
#include "core/params/ParamSelection.h"
#include "core/params/ValueRows.h"
#include "core/settings/InstrumentSettings.h"
#include "core/store/ConfigStore.h"
#include "gui/app/WindowTable.h"

#include <QString>

#include <functional>

class QWidget;

// What the windows share: the store, the instrument thread, the identified model, the
// parameter selection, the value rows, the last instrument settings and the window table,
// plus the few services of the main window that the measurement windows call.
// Lives on the window thread; jobs on the instrument thread get copies of what they need.
struct AppContext {
    ConfigStore *store = nullptr;
    InstrumentThread *instrument = nullptr;

    int modelIndex = 5;          // ModelIndex
    ParamSelection selection;    // MeasItemMask, ParamCount
    ValueRows valueRows;         // rows of the measured-value window (captions, RowUnits)
    InstrumentSettings settings; // last query run (LastLevelMode is settings.levelMode)
    double settingCeiling = 0;   // SettingCeiling
    WindowTable windows;         // BusyFlags, MeasuringFlag

    // Services of the main window (set by it; harmless no-ops until then).
    std::function<void(int row, const QString &text)> showValue = [](int, const QString &) {};
    std::function<void()> relayoutValueWindow = [] {}; // DispParameter
    std::function<void(bool enabled)> setConfigurationEnabled = [](bool) {};
    std::function<void(QWidget *window)> placeChildWindow = [](QWidget *) {};
    std::function<void()> focusMain = [] {};
    // A read or write on the serial line failed for good: shows the message, flushes and
    // closes every result file (the caller has done so for its own) and ends the program.
    std::function<void(const QString &message)> linkFailed = [](const QString &) {};
};
