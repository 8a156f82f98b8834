/*
 * Loads two JSON files into one mutex-guarded map of text values and answers typed lookups from
 * it. The packaged file is read first and the data-root file second, so a later value replaces an
 * earlier one under the same name. The numeric and boolean getters go through getString and
 * convert its text on each call.
 */
#include "engine/platform/Settings.h"

#include "engine/platform/FileUtils.h"

#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

Settings& Settings::shared()
{
    static Settings settings;
    return settings;
}

Settings::Settings() { reload(); }

void Settings::reload()
{
    {
        // The lock ends with this block because loadFile takes the same non-recursive mutex;
        // holding it across the calls would deadlock. Values given through set() are dropped here
        // too.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.clear();
    }
    loadFile(FileUtils::getInstance()->getResourceRoot() + "res/settings.json");
    loadFile(FileUtils::dataRoot() + "settings.json");
}

void Settings::loadFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return;
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& name : root.getMemberNames()) {
        const Json::Value& value = root[name];
        // Arrays, objects and nulls match no branch, so an earlier value of that name stays. Whole
        // numbers lose their fraction (2.0 becomes "2"), others get six decimals (0.5 becomes
        // "0.500000").
        if (value.isString())
            m_values[name] = value.asString();
        else if (value.isBool())
            m_values[name] = value.asBool() ? "true" : "false";
        else if (value.isNumeric())
            m_values[name] = value.isIntegral() ? std::to_string(value.asInt64()) : std::to_string(value.asDouble());
    }
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second;
}

int Settings::getInt(const std::string& key, int fallback) const
{
    std::string text = getString(key);
    // An empty stored text counts as missing. atoi stops at the first non-digit, so "0.500000"
    // gives 0.
    return text.empty() ? fallback : std::atoi(text.c_str());
}

double Settings::getDouble(const std::string& key, double fallback) const
{
    std::string text = getString(key);
    return text.empty() ? fallback : std::atof(text.c_str());
}

bool Settings::getBool(const std::string& key, bool fallback) const
{
    std::string text = getString(key);
    if (text.empty())
        return fallback;
    return text == "true" || text == "1" || text == "on";
}

bool Settings::has(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.count(key) != 0;
}

void Settings::set(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[key] = value;
}

} // namespace engine
