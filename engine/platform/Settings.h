#pragma once

#include <map>
#include <mutex>
#include <string>

namespace engine {

// The game's settings: "res/settings.json" of the app's resources, overridden
// key by key by "<data root>/settings.json". Values are kept as text; secrets
// among them must never be logged.
class Settings {
public:
    static Settings& shared();

    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    int getInt(const std::string& key, int fallback = 0) const;
    double getDouble(const std::string& key, double fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    bool has(const std::string& key) const;

    // Tests and the app shell (for example to point hosts at a local server).
    void set(const std::string& key, const std::string& value);
    void reload();

private:
    Settings();
    void loadFile(const std::string& path);

    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};

} // namespace engine
