#pragma once

#include "ScriptedChannel.h"
#include "TestPaths.h"
#include "core/link/SerialLink.h"
#include "core/sim/PtyHost.h"
#include "core/sim/SimInstrument.h"
#include "gui/app/AppContext.h"

#include <QStringList>

#include <memory>

// What a window test needs around the window: a store in a fresh folder of its own, the
// instrument thread with a scripted instrument installed, and the shared context wired to
// both. The instrument answers with the scripted default replies, or, Simulated, as the
// simulated instrument does; OnPseudoTerminal puts the simulated instrument behind a real
// serial link on a pseudo-terminal (channel is then null). Link failures and the value rows
// shown are recorded instead of ending the program or reaching a value window.
struct InstrumentRig {
    enum class Answers { Scripted, Simulated, OnPseudoTerminal };

    explicit InstrumentRig(const QString &name, ModelIndex modelIndex = ModelIndex::M7660,
                           Answers answers = Answers::Scripted)
        : dir(freshTestDir(name)), store(dir + QStringLiteral("/lcr.ini"))
    {
        if (answers == Answers::OnPseudoTerminal)
            openPseudoTerminal();
        else
            installScripted(answers);
        ctx.store = &store;
        ctx.instrument = &instrument;
        ctx.modelIndex = modelIndex;
        QObject::connect(&ctx, &AppContext::linkFailed,
                         [this](const QString &message) { failures.append(message); });
        QObject::connect(&ctx, &AppContext::valueChanged, [this](int row, const ShownValue &value) {
            shownValues << QStringLiteral("%1:%2").arg(row).arg(value.text);
        });
    }
    ~InstrumentRig()
    {
        instrument.abortRead();
    } // a test that failed mid-way may leave a read waiting

    // Every line the instrument received, once the jobs submitted so far have run.
    QStringList sent()
    {
        instrument.waitIdle();
        return channel->sent();
    }

    QString dir;
    ConfigStore store;
    // Both outlive the instrument thread, which runs the last jobs on leaving.
    std::unique_ptr<SimInstrument> sim;
    std::unique_ptr<PtyHost> host;
    InstrumentThread instrument;
    AppContext ctx;
    ScriptedChannel *channel = nullptr;
    QStringList failures;
    QStringList shownValues; // "row:text"

private:
    void installScripted(Answers answers)
    {
        auto owned = std::make_unique<ScriptedChannel>();
        channel = owned.get();
        if (answers == Answers::Simulated) {
            sim = std::make_unique<SimInstrument>();
            channel->setResponder(
                [s = sim.get()](const QString &line) { return s->handleLine(line); });
        } else {
            channel->useDefaultInstrument();
        }
        instrument.submit([&owned](InstrumentContext &c) { c.install(std::move(owned)); });
        instrument.waitIdle();
    }

    void openPseudoTerminal()
    {
        host = std::make_unique<PtyHost>();
        if (!host->start())
            qFatal("no pseudo-terminal");
        instrument.submit([path = host->devicePath()](InstrumentContext &c) {
            auto link = std::make_unique<SerialLink>();
            if (link->openDevice(path))
                c.install(std::move(link));
        });
        instrument.waitIdle();
    }
};
