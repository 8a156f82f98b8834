#include "host/DesktopHost.h"

namespace host {

DesktopHost::~DesktopHost()
{
    uninstall();
}

void DesktopHost::install()
{
    if (m_installed)
        return;
    m_installed = true;
}

void DesktopHost::uninstall()
{
    if (!m_installed)
        return;
    for (const auto& [className, method, signature] : m_provided)
        JavaBridge::shared().unregister(className, method, signature);
    m_provided.clear();
    m_installed = false;
}

std::string DesktopHost::setting(const std::string& key) const
{
    return m_settings ? m_settings(key) : std::string();
}

void DesktopHost::provide(const std::string& className, const std::string& method, const std::string& signature,
                          JavaBridge::Function body)
{
    if (JavaBridge::shared().registerStatic(className, method, signature, std::move(body)))
        m_provided.emplace_back(className, method, signature);
}

} // namespace host
