/*
 * Makes a small stand-alone resource tree and points FileUtils at it. The two deck tables are
 * deciphered, cut down in memory, then enciphered again with the same key into a temporary folder,
 * where links lead to the untouched resources. The resource root is switched last, so an early
 * return leaves the real one in use.
 */
#include "SmallTables.h"

#include "FuzzSupport.h"

#include "engine/platform/FileUtils.h"
#include "framework/TEA.h"
#include "game/JsonText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzzsupport {

namespace fs = std::filesystem;

namespace {

constexpr Json::ArrayIndex kWordsPerCategory = 20;

// Deciphers in place and parses up to the first NUL. A file that cannot be opened yields no bytes
// and is parsed as empty text.
bool readTable(const TEA& cipher, const fs::path& path, Json::Value& out)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cipher.decryptBuffer(bytes.data(), bytes.data(), bytes.size());
    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    return JsonText::parse(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)), out);
}

// The inverse of readTable: the 1 to 7 bytes past the last whole block stay clear on both sides,
// so no length needs storing.
void writeTable(const TEA& cipher, const fs::path& path, const Json::Value& table)
{
    const std::string text = JsonText::styled(table);
    std::vector<unsigned char> bytes(text.begin(), text.end());
    cipher.encryptBuffer(bytes.data(), bytes.data(), bytes.size());
    writeBytes(path.string(), std::string(bytes.begin(), bytes.end()));
}

// A link for each entry of `from` but the ones named in `skip`.
void linkEntries(const fs::path& from, const fs::path& to, const std::vector<std::string>& skip)
{
    std::error_code ec;
    fs::create_directories(to, ec);
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        const std::string name = entry.path().filename().string();
        bool skipped = false;
        for (const std::string& s : skip)
            skipped = skipped || s == name;
        if (!skipped)
            fs::create_symlink(entry.path(), to / name, ec);
    }
}

void makeSmallTables()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const fs::path real = fs::path(files->getResourceRoot()) / "res";
    TEA cipher;
    cipher.Init(dataFileKeyText());
    Json::Value channels;
    Json::Value category;
    if (!readTable(cipher, real / "static" / "channels.qjs", channels) || !channels.isArray() ||
        !readTable(cipher, real / "static" / "category.qjs", category) || !category.isObject())
        return;

    Json::Value fewChannels(Json::arrayValue);
    Json::Value fewCategories(Json::objectValue);
    bool haveFree = false;
    bool havePaid = false;
    for (const Json::Value& deck : channels) {
        const bool free = JsonText::intMember(deck, "price") == -1;
        // The first deck of each kind in table order is kept; a price of -1 means free and
        // anything else counts as paid.
        if (free ? haveFree : havePaid)
            continue;
        (free ? haveFree : havePaid) = true;
        fewChannels.append(deck);
        for (const Json::Value& pair : JsonText::member(deck, "category")) {
            if (!pair.isArray() || pair.empty())
                continue;
            const std::string name = JsonText::asText(pair[0]);
            const Json::Value& words = JsonText::member(category, name.c_str());
            Json::Value few(Json::arrayValue);
            // A category that is not an array still gets an entry, an empty one, so each name kept
            // in a deck resolves.
            for (Json::ArrayIndex i = 0; words.isArray() && i < words.size() && i < kWordsPerCategory; ++i)
                few.append(words[i]);
            fewCategories[name] = few;
        }
    }

    // Static because the exit handler captures nothing and runs after this function has returned.
    // It is constructed before the handler is registered, so it is destroyed after the handler has
    // used it.
    static std::string app = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/tq_fuzz_app_XXXXXX" : "/tmp/tq_fuzz_app_XXXXXX";
    if (!::mkdtemp(app.data()))
        return;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(app, ec);
    });
    const fs::path res = fs::path(app) / "res";
    // "static" must be a real folder, and the two tables in it must not be links: writeBytes
    // truncates whatever it opens, so writing through a link would overwrite the real tables.
    linkEntries(real, res, {"static"});
    linkEntries(real / "static", res / "static", {"channels.qjs", "category.qjs"});
    writeTable(cipher, res / "static" / "channels.qjs", fewChannels);
    writeTable(cipher, res / "static" / "category.qjs", fewCategories);
    files->setResourceRoot(app);
}

} // namespace

void useSmallAppTables()
{
    // The local static runs the setup once, and an attempt that returned early is not repeated.
    static const bool done = [] {
        root();
        makeSmallTables();
        return true;
    }();
    (void)done;
}

} // namespace fuzzsupport
