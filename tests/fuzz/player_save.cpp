// The player's save "save.qjs": the first byte chooses between hostile
// cipher text and text enciphered with the device's key as the game writes
// it. The save is loaded, upgraded, read through and written back.
#include "FuzzSupport.h"
#include "SmallTables.h"

#include "engine/base/AutoreleasePool.h"
#include "framework/QMResource.h"
#include "framework/TEA.h"
#include "game/Player.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::useSmallAppTables();
    if (size == 0)
        return 0;
    engine::AutoreleasePool pool;
    fuzzsupport::freshWritable();
    std::vector<unsigned char> bytes(data + 1, data + size);
    if (data[0] & 1) {
        TEA cipher;
        cipher.Init(Player::getKeyForTEA());
        cipher.encryptBuffer(bytes.data(), bytes.data(), bytes.size());
    }
    fuzzsupport::writeBytes(Player::saveFilePath(), std::string(bytes.begin(), bytes.end()));
    Player* player = Player::shared();
    (void)player->load();
    player->getPills();
    player->getPlayedChannels();
    player->updateChannelsArray();
    player->save();
    Player::destroyInstance();
    return 0;
}
