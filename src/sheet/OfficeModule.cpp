#include "sheet/OfficeModule.h"

#include <QCoreApplication>
#include <QLibrary>

QString OfficeModule::path()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" LCR_MODULE_DIR_FROM_BIN) +
           QStringLiteral("/talvo-lcr-calc.so");
}

std::shared_ptr<OfficeSpreadsheet> OfficeModule::createCalc(const OfficeOptions &options,
                                                            QString *error)
{
    // Loaded once and kept: the backends it makes run its code until the process ends.
    static QLibrary module(path());
    auto *create = reinterpret_cast<CreateCalcSpreadsheet *>(
        module.resolve("talvo_lcr_create_calc_spreadsheet"));
    if (!create) {
        *error = module.errorString();
        return nullptr;
    }
    return std::shared_ptr<OfficeSpreadsheet>(create(options));
}
