#include "core/BuildInfo.h"

#include "core/Messages.h"

#include <string_view>

// LCR_VERSION_TEXT and LCR_DATA_DIR_FROM_BIN come from CMake (the project version and the
// install layout), given to this file alone so that no other file depends on them.
static_assert(std::string_view(LCR_VERSION_TEXT) == std::string_view(Msg::Version),
              "Msg::Version must be the project version as the program shows it");

namespace BuildInfo {

QString versionText() { return QStringLiteral(LCR_VERSION_TEXT); }

QString dataFolderFromBin() { return QStringLiteral(LCR_DATA_DIR_FROM_BIN); }

} // namespace BuildInfo
