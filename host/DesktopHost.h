#pragma once

#include "host/JavaBridge.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace host {

// The Java side's services as this machine provides them for real. Installing
// puts its methods into the bridge; uninstalling takes out exactly those.
class DesktopHost {
public:
    // Reads one setting by key ("" when unset); the app hands in its settings.
    using Settings = std::function<std::string(const std::string& key)>;

    DesktopHost() = default;
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void install();
    void uninstall();
    bool isInstalled() const { return m_installed; }

    void setSettings(Settings settings) { m_settings = std::move(settings); }
    std::string setting(const std::string& key) const;

private:
    // Registers a method and remembers it for uninstall.
    void provide(const std::string& className, const std::string& method, const std::string& signature,
                 JavaBridge::Function body);

    Settings m_settings;
    std::vector<std::tuple<std::string, std::string, std::string>> m_provided;
    bool m_installed = false;
};

} // namespace host
