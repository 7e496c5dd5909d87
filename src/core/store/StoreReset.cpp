/*
 * Clearing comes first, so the selection then loaded is the default.
 */
#include "core/store/StoreReset.h"

#include "core/store/ConfigStore.h"

ParamSelection resetStore(ConfigStore &store)
{
    store.clearAll();
    return store.loadParamSelection();
}
