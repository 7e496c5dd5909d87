#pragma once

#include "core/instrument/Connection.h"
#include "core/instrument/InstrumentThread.h"
#include "core/interval/IntervalRun.h"
#include "core/link/SerialLink.h"
#include "core/params/ValueRows.h"
#include "core/settings/InstrumentSettings.h"

#include <memory>

// The connection of the interval benchmarks: the simulated 7660 on `device` opened on the
// instrument thread, its start-up commands sent and its settings queried as Start Measuring
// does; then an unpaced run's set-up of Z and deg with the settings lines. False when the port
// does not open.
inline bool connectForInterval(InstrumentThread &thread, const QString &device,
                               IntervalRunSetup *setup)
{
    bool opened = false;
    InstrumentSettings settings;
    const ParamSelection selection; // Z and deg
    const ModelIndex model = ModelIndex::M7660;
    thread.submit([&](InstrumentContext &context) {
        auto link = std::make_unique<SerialLink>();
        opened = link->openDevice(device);
        context.install(std::move(link));
        if (opened) {
            Connection::initLcr(*context.channel(), selection, model);
            settings.query(*context.channel(), model);
        }
    });
    thread.waitIdle();
    if (!opened)
        return false;
    setup->modelIndex = model;
    setup->interval = 0;
    setup->settings = true;
    setup->settingRows = settings.settingRows();
    ValueRows rows;
    rows.layout(getParamMask(selection, model));
    for (int j = 0; j < valueCount(selection, model); ++j)
        setup->captions << rows.caption(j);
    return true;
}
