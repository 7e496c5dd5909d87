#include "plot/PictureModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {
PictureDrawer *loadedDrawer = nullptr;
} // namespace

// Before the application exists its folder is not known to Qt: it is found from /proc.
QString PictureModule::path(const char *argv0)
{
    QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (program.isEmpty())
        program = QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath();
    return QDir::cleanPath(QFileInfo(program).absolutePath() +
                           QStringLiteral("/" LCR_MODULE_DIR_FROM_BIN "/talvo-lcr-plot.so"));
}

std::unique_ptr<QCoreApplication> PictureModule::createApplication(int &argc, char **argv,
                                                                   QString *error)
{
    // Loaded once and kept: the application and the drawer are its code.
    static QLibrary module(path(argv[0]));
    auto *create = reinterpret_cast<CreatePictureApplication *>(
        module.resolve("talvo_lcr_create_picture_application"));
    auto *drawer = reinterpret_cast<GetPictureDrawer *>(module.resolve("talvo_lcr_picture_drawer"));
    if (!create || !drawer) {
        *error = module.errorString();
        return nullptr;
    }
    loadedDrawer = drawer();
    return std::unique_ptr<QCoreApplication>(create(argc, argv));
}

PictureDrawer *PictureModule::drawer() { return loadedDrawer; }
