/*
 * Deciphers buffers and configuration files with one shared cipher and hands the result out as
 * engine text. setKey builds the cipher that decrypt and loadConf use; before that, decrypt logs
 * and gives an empty string, while loadConf returns the file's bytes as they stand. Results are
 * autoreleased, so a caller that needs the text beyond the frame must copy it.
 */
#include "framework/QMConfig.h"

#include "framework/QMResource.h"

#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <string>
#include <vector>

QMConfig* QMConfig::shared()
{
    // Built on first use and never deleted, so the pointer stays valid until the process ends.
    static QMConfig* instance = [] {
        auto* config = new QMConfig();
        (void)config->init(); // always succeeds: nothing in it can fail
        return config;
    }();
    return instance;
}

bool QMConfig::init()
{
    m_tea.reset();
    return true;
}

bool QMConfig::setKey(const char* keyText)
{
    auto tea = std::make_unique<TEA>();
    tea->Init(keyText ? keyText : "");
    m_tea = std::move(tea);
    return true;
}

const char* QMConfig::decrypt(const void* buffer, std::size_t length)
{
    if (!m_tea) {
        // Start-up keys the cipher first; reaching here is a wiring fault.
        engine::log("QMConfig::decrypt called before setKey");
        return engine::String::create("")->getCString();
    }
    if (!buffer || length == 0)
        return engine::String::create("")->getCString();
    std::string text = m_tea->OpenFile(static_cast<const char*>(buffer), length);
    return engine::String::create(text)->getCString();
}

const char* QMConfig::loadConf(const char* name)
{
    if (!name)
        return engine::String::create("")->getCString();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // A file at the cache path shadows one of the same name on the search paths.
    std::string cached = QMResource::shared()->getCacheFilePath(name);
    std::string path = files->isFileExist(cached) ? cached : std::string(name);

    std::vector<unsigned char> data;
    if (!files->getFileData(path, data) || data.empty())
        return engine::String::create("")->getCString();
    if (m_tea)
        return decrypt(data.data(), data.size());
    return engine::String::createWithData(data.data(), data.size())->getCString();
}
