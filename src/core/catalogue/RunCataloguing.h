#pragma once

#include <QString>

#include <functional>

// While it lives, every run of this process is recorded in one catalogue, whatever its
// destination: each run's outputs get a CatalogueRunOutput with a recorder of the run's own.
// Made once by the program's front end (the window program for its life, the command-line
// tool for a measuring command) before any run starts.
class RunCataloguing
{
public:
    using ProblemHandler = std::function<void(const QString &message)>;

    // `location` and `password` as RunCatalogue::open takes them (catalogueFromSetting,
    // catalogueFromCommandLine); `onProblem` is told, on the catalogue's writer thread, when a
    // run's rows cannot all go where they should (once a run).
    RunCataloguing(const QString &location, const QString &password, ProblemHandler onProblem);
    ~RunCataloguing();
    RunCataloguing(const RunCataloguing &) = delete;
    RunCataloguing &operator=(const RunCataloguing &) = delete;
};
