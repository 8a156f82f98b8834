#pragma once

#include <memory>
#include <string>

namespace engine {

// Small settings by key (any UTF-8 text). Every setter writes the whole store
// through to "UserDefault.json" in the writable directory (to a sibling, then
// renamed), so flush() has nothing left to do. A getter of another type
// converts what is stored; a missing key gives the default.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Forgets what was loaded; the next access reads the file again (tests,
    // or after the writable directory changed).
    static void purgeSharedUserDefault();
    static const char* kFileName;

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0);
    double getDoubleForKey(const char* key, double defaultValue = 0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string());
    bool isKeyPresent(const char* key);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void removeKey(const char* key);

    // Always succeeds: the setters wrote already.
    bool flush() { return true; }
    // Where the store lives.
    std::string getFilePath() const;
    // False when the last write-through failed (the value is kept in memory).
    bool lastWriteSucceeded() const { return m_lastWriteOk; }

private:
    struct Store;
    UserDefault();
    void load();
    void save();

    std::unique_ptr<Store> m_store;
    bool m_lastWriteOk = true;
};

} // namespace engine
