// The saved-video records "information.json": read into the list, one
// record appended, read again.
#include "FuzzSupport.h"
#include "SmallTables.h"

#include "engine/base/AutoreleasePool.h"
#include "game/Player.h"
#include "game/VideoInfo.h"


// Writes the input as the record file, loads the list, appends one record to whatever was accepted
// and loads the list again. The player is destroyed at the end so that the next input starts with
// a new one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::useSmallAppTables();
    engine::AutoreleasePool pool;
    fuzzsupport::freshWritable();
    fuzzsupport::writeBytes(Player::videoInfoFilePath(), fuzzsupport::text(data, size));
    Player* player = Player::shared();
    player->generateVideoInfoVec();
    VideoInfo record;
    record.channel = "合家欢";
    player->saveVideoInfo(record);
    player->generateVideoInfoVec();
    Player::destroyInstance();
    return 0;
}
