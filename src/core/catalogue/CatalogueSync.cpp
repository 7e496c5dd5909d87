/*
 * Copies ended local runs to the server one after another: record, readings, outputs, fits,
 * recovery file, end, and last the local mark. A failure in a checked step ends the whole sync
 * with its error, while runs marked before it stay synced. The mark must come last, as
 * unsyncedRuns would otherwise no longer offer a run that was sent only in part.
 */
#include "core/catalogue/CatalogueSync.h"

#include "core/catalogue/RunCatalogue.h"

CatalogueSyncResult syncCatalogue(RunCatalogue &local, RunCatalogue &server)
{
    CatalogueSyncResult result;
    for (qint64 localId : local.unsyncedRuns()) {
        const auto run = local.run(localId);
        if (!run)
            continue;
        // A run that began on the server and went on here after the server went away
        // completes its record there; any other run is new to the server.
        qint64 serverId = local.serverRunId(localId);
        // A stored id is used only if the server still finds that run; with 0, or a run deleted
        // there since, a new record is begun.
        if (serverId == 0 || !server.run(serverId))
            serverId = server.beginRun(run->description);
        if (serverId == 0) {
            result.error = server.errorString();
            return result;
        }
        const QVector<MeasuredReading> rows = local.readings(localId);
        // The insert passes over rows that conflict with stored ones, so the local rows can be
        // sent whole.
        if (!server.addReadings(serverId, rows)) {
            result.error = server.errorString();
            return result;
        }
        // addOutput does not look for duplicates itself, so the outputs the server already lists
        // are compared here by all four fields.
        const QVector<CatalogueOutput> known = server.run(serverId)->outputs;
        for (const CatalogueOutput &output : run->outputs) {
            const bool there =
                std::any_of(known.begin(), known.end(), [&](const CatalogueOutput &o) {
                    return o.kind == output.kind && o.path == output.path &&
                           o.workbook == output.workbook && o.sheet == output.sheet;
                });
            if (!there && !server.addOutput(serverId, output)) {
                result.error = server.errorString();
                return result;
            }
        }
        for (const CatalogueFit &fit : local.fits(localId))
            server.addFit(serverId, fit.circuit, fit.values, fit.errors, fit.rmse, fit.validity);
        if (!run->recoveryFile.isEmpty())
            server.setRecoveryFile(serverId, run->recoveryFile);
        if (!server.endRun(serverId, run->status, run->rows, run->end)) {
            result.error = server.errorString();
            return result;
        }
        if (!local.markSynced(localId, serverId)) {
            result.error = local.errorString();
            return result;
        }
        ++result.runsSent;
        // Counts the local rows handed over, including those the server passed over as already
        // stored.
        result.rowsSent += rows.size();
    }
    return result;
}
