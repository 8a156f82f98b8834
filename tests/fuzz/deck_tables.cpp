// The deck tables "channels.qjs" and "category.qjs" as the writable copies
// that win over the app's own: the input is the two JSON texts split at the
// first NUL, enciphered with the data-file key as the build writes them.
// Every deck of the table is then drawn from, trial and not.
#include "FuzzSupport.h"
#include "SmallTables.h"

#include "engine/base/AutoreleasePool.h"
#include "framework/TEA.h"
#include "game/GameRandom.h"
#include "game/MetaData.h"

#include <random>
#include <string>
#include <vector>

namespace {

void writeTable(const std::string& path, std::string text)
{
    TEA cipher;
    cipher.Init(fuzzsupport::dataFileKeyText());
    std::vector<unsigned char> bytes(text.begin(), text.end());
    cipher.encryptBuffer(bytes.data(), bytes.data(), bytes.size());
    fuzzsupport::writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::useSmallAppTables();
    engine::AutoreleasePool pool;
    const std::string writable = fuzzsupport::freshWritable();
    const std::string input = fuzzsupport::text(data, size);
    const std::size_t split = input.find('\0');
    writeTable(writable + "res/static/channels.qjs", input.substr(0, split));
    writeTable(writable + "res/static/category.qjs", split == std::string::npos ? "" : input.substr(split + 1));

    GameRandom::setSource([engine = std::mt19937(7)]() mutable { return static_cast<long>(engine() >> 1); });
    MetaData::destroyInstance();
    MetaData* meta = MetaData::shared();
    for (const auto& [index, name] : meta->getChannelNameByIndex()) {
        meta->generateQuestions(name, false);
        meta->generateQuestions(name, true);
        meta->getPriceWithChannelName(name.c_str());
        meta->getImageNameWithChannelName(name.c_str());
    }
    meta->generateRandQuestions(false);
    meta->generateRandQuestions(true);
    MetaData::destroyInstance();
    GameRandom::setSource(nullptr);
    return 0;
}
