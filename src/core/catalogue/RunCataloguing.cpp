#include "core/catalogue/RunCataloguing.h"

#include "core/catalogue/CatalogueRecorder.h"
#include "core/catalogue/CatalogueRunOutput.h"
#include "core/output/RunOutputs.h"

RunCataloguing::RunCataloguing(const QString &location, const QString &password,
                               ProblemHandler onProblem)
{
    setEveryRunsOutputs([location, password, onProblem](const RunDescription &,
                                                        const RunRecordedHandler &onRecorded) {
        // A recorder a run: two runs of one process (a single window open beside a sweep)
        // never share a writer.
        auto recorder = std::make_unique<CatalogueRecorder>(location, password);
        if (onProblem)
            recorder->setProblemHandler(onProblem);
        if (onRecorded)
            recorder->setRunBegunHandler(onRecorded);
        return std::vector<std::shared_ptr<WholeRunOutput>>{
            std::make_shared<CatalogueRunOutput>(std::move(recorder))};
    });
}

RunCataloguing::~RunCataloguing() { setEveryRunsOutputs({}); }
