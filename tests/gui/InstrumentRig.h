#pragma once

#include "ScriptedChannel.h"
#include "TestPaths.h"
#include "app/AppContext.h"

#include <QStringList>

#include <memory>

// What a window test needs around the window: a store in a fresh INI file, the instrument
// thread with a scripted instrument installed, and the shared context wired to both.
// Link failures are recorded instead of ending the program.
struct InstrumentRig {
    explicit InstrumentRig(const QString &name, int modelIndex = 2)
        : store(freshTestDir(name) + QStringLiteral("/lcr.ini"))
    {
        auto owned = std::make_unique<ScriptedChannel>();
        channel = owned.get();
        channel->useDefaultInstrument();
        instrument.submit([&owned](InstrumentContext &c) { c.install(std::move(owned)); });
        instrument.waitIdle();
        ctx.store = &store;
        ctx.instrument = &instrument;
        ctx.modelIndex = modelIndex;
        ctx.linkFailed = [this](const QString &message) { failures.append(message); };
    }
    ~InstrumentRig() { instrument.abortRead(); } // a test that failed mid-way may leave a read waiting

    // Every line the instrument received, once the jobs submitted so far have run.
    QStringList sent()
    {
        instrument.waitIdle();
        return channel->sent();
    }

    ConfigStore store;
    InstrumentThread instrument;
    AppContext ctx;
    ScriptedChannel *channel = nullptr;
    QStringList failures;
};
