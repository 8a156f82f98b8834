// The game API server's version reply, as the updater keeps and reads it.
#include "FuzzSupport.h"

#include "game/UpdateManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::freshWritable();
    UpdateManager* updater = UpdateManager::getInstance();
    updater->takeVersionReply(fuzzsupport::text(data, size));
    updater->remoteResourcesVersion();
    updater->packageSize();
    updater->newCards();
    UpdateManager::destroyInstance();
    return 0;
}
