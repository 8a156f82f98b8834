// The custom decks: the lookup file "file_lookup.qjs" and the deck files it
// names, enciphered with the device's key. The input is the lookup's text,
// then each deck's text, split at NUL bytes; the decks are saved as
// "d0.qjs", "d1.qjs"... Oracle: loading and saving again never creates a
// file outside the deck folder.
#include "FuzzSupport.h"
#include "SmallTables.h"

#include "engine/base/AutoreleasePool.h"
#include "game/Player.h"
#include "utils/TEA.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::useSmallAppTables();
    engine::AutoreleasePool pool;
    fuzzsupport::freshWritable();
    const std::string folder = Player::customCardsDirectory();
    const std::string key = Player::getKeyForTEA();
    const std::string input = fuzzsupport::text(data, size);
    std::size_t start = 0;
    for (int part = 0; start <= input.size(); ++part) {
        std::size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string name = part == 0 ? "file_lookup.qjs" : "d" + std::to_string(part - 1) + ".qjs";
        fuzzsupport::writeBytes(folder + name, utils::tea_encrypt(input.substr(start, end - start), key));
        start = end + 1;
    }

    Player* player = Player::shared();
    player->loadCustomCardsAndFiles();
    for (Card& card : player->getCustomCards())
        card.toJson();
    player->updateChannelsArray();
    player->saveCustomCardsAndFiles();
    Player::destroyInstance();

    // The walk follows no links, so its paths are lexical and a prefix test
    // is enough; resolving each one cost more than the decks themselves.
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(fuzzsupport::root(), ec)) {
        if (!entry.is_regular_file(ec) && !entry.is_symlink(ec))
            continue;
        const std::string file = entry.path().string();
        if (file.compare(0, folder.size(), folder) != 0 && entry.path().filename() != "UserDefault.json") {
            std::fprintf(stderr, "written outside the deck folder: %s\n", file.c_str());
            std::abort();
        }
    }
    return 0;
}
