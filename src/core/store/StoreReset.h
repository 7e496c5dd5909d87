#pragma once

#include "core/params/ParamSelection.h"

class ConfigStore;

// ResetConfigStore: deletes every setting (the version entry too); returns the parameter
// selection that is then in force, the default one.
ParamSelection resetStore(ConfigStore &store);
