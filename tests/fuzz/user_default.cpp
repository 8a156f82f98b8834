// The user-default store "UserDefault.json": read, looked up with every
// getter, written through and read again.
#include "FuzzSupport.h"

#include "engine/platform/UserDefault.h"

#include <string>

// Writes the input as the store's file, then twice opens the store, reads five keys as every type,
// sets one and purges the instance. The empty key and keys the file lacks are asked for too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string writable = fuzzsupport::freshWritable();
    fuzzsupport::writeBytes(writable + engine::UserDefault::kFileName, fuzzsupport::text(data, size));
    // The second pass opens a new instance after the first has written SharedNum.
    for (int pass = 0; pass < 2; ++pass) {
        engine::UserDefault* store = engine::UserDefault::getInstance();
        for (const char* key : {"hasLaunched", "LaunchedTime", "SharedNum", "", "UserAgreementVersion-1"}) {
            store->getBoolForKey(key);
            store->getIntegerForKey(key);
            store->getFloatForKey(key);
            store->getDoubleForKey(key);
            store->getStringForKey(key);
        }
        store->setIntegerForKey("SharedNum", 2);
        engine::UserDefault::purgeSharedUserDefault();
    }
    return 0;
}
