/*
 * Keeps one JSON object in memory as the store and mirrors it to a file. The first getInstance()
 * call builds the object and loads the file; from then on getters read only memory, while setters
 * change memory first and then call save(), which rewrites the whole file. Getters test the key
 * with isKeyPresent and then try the JSON types in turn, falling back to the default when none
 * fits.
 */
#include "engine/platform/UserDefault.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <json/json.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>

namespace engine {

namespace {
UserDefault* g_userDefault = nullptr;

// Whole values print without a fraction, even when stored as doubles: 3.0 gives "3". The rest use
// 17 significant digits, enough to get the same double back, so 0.1 prints as
// "0.10000000000000001".
std::string numberText(const Json::Value& value)
{
    std::ostringstream out;
    if (value.isInt64()) {
        out << value.asInt64();
    } else {
        out.precision(17);
        out << value.asDouble();
    }
    return out.str();
}
} // namespace

const char* UserDefault::kFileName = "UserDefault.json";

// Defined here so that the header needs no JSON types. The root stays a JSON object throughout: it
// starts as one, and load() replaces it only with another object. Key lookups rely on that.
struct UserDefault::Store {
    Json::Value root{Json::objectValue};
};

UserDefault* UserDefault::getInstance()
{
    if (!g_userDefault)
        g_userDefault = new UserDefault();
    return g_userDefault;
}

// Pointers from earlier getInstance() calls dangle after this. Nothing is saved on the way out, so
// a value whose write failed is lost.
void UserDefault::purgeSharedUserDefault()
{
    delete g_userDefault;
    g_userDefault = nullptr;
}

UserDefault::UserDefault() : m_store(std::make_unique<Store>()) { load(); }

// Must be defined where Store is complete, since unique_ptr deletes it here.
UserDefault::~UserDefault() = default;

std::string UserDefault::getFilePath() const { return FileUtils::getInstance()->getWritablePath() + kFileName; }

void UserDefault::load()
{
    std::string path = getFilePath();
    if (!FileUtils::getInstance()->isFileExist(path))
        return;
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    try {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        // Parsing fills a local value, so a failed or partial parse leaves the store as the empty
        // object it began with.
        Json::Value root;
        std::string errors;
        if (reader->parse(text.data(), text.data() + text.size(), &root, &errors) && root.isObject())
            m_store->root = root;
        else
            log("UserDefault: %s is unreadable, starting empty", path.c_str());
    } catch (const std::exception& e) {
        log("UserDefault: %s: %s", path.c_str(), e.what());
    }
}

void UserDefault::save()
{
    std::string text;
    try {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = " ";
        builder["emitUTF8"] = true;
        text = Json::writeString(builder, m_store->root);
    } catch (const std::exception& e) {
        log("UserDefault: cannot write the store: %s", e.what());
        // The old file is left untouched when the text cannot be built; only the flag tells
        // callers.
        m_lastWriteOk = false;
        return;
    }
    std::string path = getFilePath();
    m_lastWriteOk = FileUtils::getInstance()->writeFileAtomically(path, text.data(), text.size());
    if (!m_lastWriteOk)
        log("UserDefault: cannot write %s", path.c_str());
}

bool UserDefault::isKeyPresent(const char* key) { return key && m_store->root.isMember(key); }

bool UserDefault::getBoolForKey(const char* key, bool defaultValue)
{
    if (!isKeyPresent(key))
        return defaultValue;
    const Json::Value& v = m_store->root[key];
    if (v.isBool())
        return v.asBool();
    if (v.isNumeric())
        return v.asDouble() != 0;
    // Only the exact text "true" counts as true; "1" and "TRUE" both give false, not the default.
    if (v.isString())
        return v.asString() == "true";
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    if (!isKeyPresent(key))
        return defaultValue;
    const Json::Value& v = m_store->root[key];
    if (v.isInt())
        return v.asInt();
    if (v.isBool())
        return v.asBool() ? 1 : 0;
    if (v.isNumeric()) {
        double d = v.asDouble();
        // Casting a double outside the int range is undefined, so it is checked first: 3.9 gives
        // 3, while 3000000000 gives the default.
        if (d >= -2147483648.0 && d <= 2147483647.0)
            return static_cast<int>(d);
        return defaultValue;
    }
    if (v.isString())
        return std::atoi(v.asCString());
    return defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue)
{
    // The float default widens to double and narrows back without change.
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue)
{
    if (!isKeyPresent(key))
        return defaultValue;
    const Json::Value& v = m_store->root[key];
    if (v.isNumeric())
        return v.asDouble();
    if (v.isBool())
        return v.asBool() ? 1 : 0;
    if (v.isString())
        return std::atof(v.asCString());
    return defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    if (!isKeyPresent(key))
        return defaultValue;
    const Json::Value& v = m_store->root[key];
    if (v.isString())
        return v.asString();
    if (v.isBool())
        return v.asBool() ? "true" : "false";
    if (v.isNumeric())
        return numberText(v);
    return defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value)
{
    if (!key)
        return;
    m_store->root[key] = value;
    save();
}

void UserDefault::setIntegerForKey(const char* key, int value)
{
    if (!key)
        return;
    m_store->root[key] = value;
    save();
}

// Stored at double width, so 0.1f reads back through getDoubleForKey as about 0.10000000149, but
// getFloatForKey returns the same 0.1f.
void UserDefault::setFloatForKey(const char* key, float value) { setDoubleForKey(key, static_cast<double>(value)); }

void UserDefault::setDoubleForKey(const char* key, double value)
{
    if (!key)
        return;
    m_store->root[key] = value;
    save();
}

void UserDefault::setStringForKey(const char* key, const std::string& value)
{
    if (!key)
        return;
    m_store->root[key] = value;
    save();
}

void UserDefault::removeKey(const char* key)
{
    // A null or absent key returns before save(), so the file is not rewritten and
    // lastWriteSucceeded() keeps its earlier result.
    if (!isKeyPresent(key))
        return;
    m_store->root.removeMember(key);
    save();
}

} // namespace engine
