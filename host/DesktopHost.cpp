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
    m_nativeInvoke = std::make_unique<DesktopNativeInvoke>([this](const std::string& key) { return setting(key); },
                                                           m_outbox);
    m_nativeInvoke->setAppEvents(m_background, m_foreground);
    provide("org/quarrymint/QMNativeInterface", "NativeInvoke",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
            [this](const std::vector<Value>& args) {
                return Value(m_nativeInvoke->invoke(args.size() > 0 ? args[0].toString() : "",
                                                    args.size() > 1 ? args[1].toString() : ""));
            });
}

void DesktopHost::uninstall()
{
    if (!m_installed)
        return;
    for (const auto& [className, method, signature] : m_provided)
        JavaBridge::shared().unregister(className, method, signature);
    m_provided.clear();
    m_nativeInvoke.reset();
    m_installed = false;
}

void DesktopHost::setAppEvents(std::function<void()> background, std::function<void()> foreground)
{
    m_background = std::move(background);
    m_foreground = std::move(foreground);
    if (m_nativeInvoke)
        m_nativeInvoke->setAppEvents(m_background, m_foreground);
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
