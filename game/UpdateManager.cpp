#include "game/UpdateManager.h"

#include "utils/FileFunctions.h"
#include "utils/HttpRequest.h"
#include "utils/MainThreadScheduler.h"
#include "utils/Md5Helper.h"
#include "utils/NetworkQueue.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

#include <unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kVersionTag = 1;
constexpr int kPackageTag = 2;
constexpr int kVersionTimeOutMs = 30000;
// Entry names and copy blocks are both at most this long.
constexpr std::size_t kBlockSize = 512;
const char* const kLocalVersionName = "res/update/local_resources.cfg";

UpdateManager* s_instance = nullptr;

int intMember(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return 0;
    auto it = object.FindMember(name);
    if (it == object.MemberEnd())
        return 0;
    if (it->value.IsInt())
        return it->value.GetInt();
    return 0;
}

std::string stringMember(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return {};
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString())
        return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// Parses text into the document; an empty object when it is not a JSON object.
bool parseObject(rapidjson::Document& document, const std::string& text)
{
    document.Parse(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        document.SetObject();
        return false;
    }
    return true;
}

// An entry may only name a place under the target directory: no absolute
// path, no "..", no backslash, no NUL, nothing cut short by the name buffer.
bool isSafeEntryName(const char* name, std::size_t length)
{
    if (length == 0 || length >= kBlockSize)
        return false;
    if (std::memchr(name, '\0', length) || std::memchr(name, '\\', length))
        return false;
    if (name[0] == '/')
        return false;
    std::size_t start = 0;
    while (start <= length) {
        const char* slash = static_cast<const char*>(std::memchr(name + start, '/', length - start));
        std::size_t end = slash ? static_cast<std::size_t>(slash - name) : length;
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.')
            return false;
        start = end + 1;
    }
    return true;
}

// Reads the current entry's name and size of name; false when unreadable.
bool currentEntryName(unzFile archive, char (&name)[kBlockSize], std::size_t& length)
{
    unz_file_info64 info;
    std::memset(name, 0, sizeof name);
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    length = static_cast<std::size_t>(info.size_filename);
    return true;
}

// Every name is checked before anything is written, so a hostile package
// leaves no file behind.
bool allEntriesSafe(unzFile archive)
{
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK) {
        char name[kBlockSize];
        std::size_t length = 0;
        if (!currentEntryName(archive, name, length))
            return false;
        if (!isSafeEntryName(name, length)) {
            engine::log("refused package entry: %.*s", static_cast<int>(std::min<std::size_t>(::strnlen(name, sizeof name), 80)), name);
            return false;
        }
        status = unzGoToNextFile(archive);
    }
    return status == UNZ_END_OF_LIST_OF_FILE;
}

// Copies the current entry to target through a sibling, so an entry that
// fails half-way never leaves a cut file that would win over the app's own.
bool writeCurrentEntry(unzFile archive, const std::string& target)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    const std::string temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        unzCloseCurrentFile(archive);
        return false;
    }
    char buffer[kBlockSize];
    bool ok = true;
    for (;;) {
        int read = unzReadCurrentFile(archive, buffer, sizeof buffer);
        if (read < 0) {
            ok = false;
            break;
        }
        if (read == 0)
            break;
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(read), file) != static_cast<std::size_t>(read)) {
            ok = false;
            break;
        }
    }
    if (std::fclose(file) != 0)
        ok = false;
    // A damaged entry shows here as a CRC error.
    if (unzCloseCurrentFile(archive) != UNZ_OK)
        ok = false;
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

// Unpacks the archive under root in archive order; progress gets the
// fraction of entries done.
bool extractPackage(const std::string& zipPath, const std::string& root, const std::function<void(float)>& progress)
{
    unzFile archive = unzOpen64(zipPath.c_str());
    if (!archive) {
        engine::log("can not open package %s", zipPath.c_str());
        return false;
    }
    unz_global_info64 global;
    bool ok = unzGetGlobalInfo64(archive, &global) == UNZ_OK && allEntriesSafe(archive)
              && (global.number_entry == 0 || unzGoToFirstFile(archive) == UNZ_OK);
    const ZPOS64_T count = ok ? global.number_entry : 0;
    for (ZPOS64_T i = 0; ok && i < count; ++i) {
        char name[kBlockSize];
        std::size_t length = 0;
        if (!currentEntryName(archive, name, length)) {
            ok = false;
            break;
        }
        const std::string target = root + std::string(name, length);
        if (name[length - 1] == '/')
            ok = utils::createDirectory(target);
        else
            ok = writeCurrentEntry(archive, target);
        if (!ok) {
            engine::log("can not unpack %s", target.c_str());
            break;
        }
        progress(static_cast<float>(static_cast<double>(i + 1) / static_cast<double>(count)));
        if (i + 1 < count && unzGoToNextFile(archive) != UNZ_OK)
            ok = false;
    }
    unzClose(archive);
    if (ok)
        progress(1.0f);
    return ok;
}

} // namespace

UpdateManager* UpdateManager::getInstance()
{
    if (!s_instance)
        s_instance = new UpdateManager();
    return s_instance;
}

void UpdateManager::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

UpdateManager::UpdateManager() : m_token(std::make_shared<Token>(Token{this}))
{
    // The unpacking thread hands its results over through the scheduler; it
    // must exist before that thread starts.
    utils::MainThreadScheduler::getInstance();
    m_remoteVersion.SetObject();
    m_localVersion.SetObject();
    m_writablePath = engine::FileUtils::getInstance()->getWritablePath();
    utils::checkPath(m_writablePath);
    m_updatePath = m_writablePath + "res/update/";
    utils::createDirectory(m_writablePath + "res/");
    utils::createDirectory(m_updatePath);
}

UpdateManager::~UpdateManager()
{
    for (const auto& weak : m_requests)
        if (std::shared_ptr<utils::HttpRequest> request = weak.lock())
            request->clearDelegatesAndCancel();
}

void UpdateManager::queue(const std::shared_ptr<utils::HttpRequest>& request)
{
    std::erase_if(m_requests, [](const std::weak_ptr<utils::HttpRequest>& weak) { return weak.expired(); });
    m_requests.push_back(request);
    utils::NetworkQueue::getInstance()->addOperation(request);
}

int UpdateManager::readLocalResourcesVersion()
{
    std::string text;
    const std::string installed = m_updatePath + "local_resources.cfg";
    bool found = ::access(installed.c_str(), F_OK) == 0 && utils::readFile(installed, "rb", text);
    if (!found) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string path = files->fullPathForFilename(kLocalVersionName);
        // The name comes back unchanged when no search path has the file.
        if (path != kLocalVersionName) {
            text = files->getStringFromFile(path);
            found = true;
        }
    }
    if (!found) {
        m_localVersion.SetObject();
        return 0;
    }
    parseObject(m_localVersion, text);
    return intMember(m_localVersion, "version");
}

int UpdateManager::remoteResourcesVersion() const { return intMember(m_remoteVersion, "version"); }

bool UpdateManager::needUpdateRemoteResources() { return remoteResourcesVersion() > readLocalResourcesVersion(); }

void UpdateManager::checkResourcesVersion()
{
    m_hasNewVersion = false;
    std::string base = engine::Settings::shared().getString("gameApiServer");
    utils::checkPath(base);
    char query[64];
    std::snprintf(query, sizeof query, "version/iosInfo?localVersion=%d", readLocalResourcesVersion());

    auto request = std::make_shared<utils::HttpRequest>(base + query);
    request->setTag(kVersionTag);
    request->setDelegate(this);
    request->setTimeOutMilliseconds(kVersionTimeOutMs);
    queue(request);
}

void UpdateManager::startUpdateRemoteResources()
{
    if (!m_hasNewVersion)
        return;
    // One download at a time: a second tap would append a second copy to
    // the same temporary file.
    if (m_downloadRequest || m_uncompressing)
        return;
    m_package.url = stringMember(m_remoteVersion, "url");
    m_package.md5 = stringMember(m_remoteVersion, "md5");
    m_package.version = remoteResourcesVersion();
    if (m_package.url.empty()) {
        // Nothing to fetch; the player sees the download fail at once rather
        // than a progress bar that never moves.
        reportError(kUpdateErrorNetwork);
        return;
    }
    utils::createDirectory(m_writablePath + "res/");
    utils::createDirectory(m_updatePath);

    auto request = std::make_shared<utils::HttpRequest>(m_package.url);
    request->setTag(kPackageTag);
    request->setDelegate(this);
    request->setAllowResumeForFileDownloads(true);
    request->setTemporaryFileDownloadPath(temporaryPath());
    request->setDownloadDestinationPath(packagePath());
    request->setTimeOutMilliseconds(0);
    m_downloadRequest = request;
    m_downloadCancelled = false;
    queue(request);
}

void UpdateManager::cancel()
{
    std::shared_ptr<utils::HttpRequest> request = utils::NetworkQueue::getInstance()->getRequestByTag(kPackageTag);
    if (!request)
        return;
    request->cancel();
    if (request == m_downloadRequest)
        m_downloadCancelled = true;
}

std::string UpdateManager::packageSize() { return stringMember(m_remoteVersion, "size"); }

std::vector<OnlineDeck> UpdateManager::newCards()
{
    std::vector<OnlineDeck> decks;
    auto it = m_remoteVersion.FindMember("new_cards");
    if (it == m_remoteVersion.MemberEnd() || !it->value.IsArray())
        return decks;
    for (const rapidjson::Value& card : it->value.GetArray()) {
        if (!card.IsObject())
            continue;
        decks.push_back({stringMember(card, "name"), stringMember(card, "url"), intMember(card, "channelTag")});
    }
    return decks;
}

void UpdateManager::requestStarted(utils::HttpRequest* request)
{
    // A cancel that reached the request while it still waited in the queue
    // is lost when it starts; repeat it now that it runs.
    if (m_downloadCancelled && m_downloadRequest && request == m_downloadRequest.get())
        request->cancel();
}

void UpdateManager::requestDidUpdateProgress(utils::HttpRequest* request, float fraction)
{
    if (request->tag() != kPackageTag || m_downloadCancelled)
        return;
    if (m_delegate)
        m_delegate->onDownloadProgress(static_cast<int>(fraction * 100));
}

void UpdateManager::requestFinished(utils::HttpRequest* request)
{
    const int status = request->responseStatusCode();
    const bool isPackage = request->tag() == kPackageTag;
    if (isPackage && m_downloadRequest && request == m_downloadRequest.get())
        m_downloadRequest.reset();

    if (status < 200 || status > 299) {
        // The error page went into the package files; keeping it would
        // poison the next resumed download.
        if (isPackage)
            removePackageFiles();
        reportError(kUpdateErrorNetwork);
        return;
    }
    if (request->tag() == kVersionTag) {
        if (parseObject(m_remoteVersion, request->responseString()) && needUpdateRemoteResources()) {
            m_hasNewVersion = true;
            if (m_delegate)
                m_delegate->onSuccess(kUpdateSuccessNewVersion);
        }
        return;
    }
    if (isPackage) {
        if (m_downloadCancelled) {
            // Cancelled too late to stop the transfer; the player said no.
            m_downloadCancelled = false;
            reportError(kUpdateErrorNetwork);
            return;
        }
        finishDownload(request);
    }
}

void UpdateManager::requestFailed(utils::HttpRequest* request)
{
    if (request->tag() != kPackageTag)
        return;
    if (m_downloadRequest && request == m_downloadRequest.get())
        m_downloadRequest.reset();
    m_downloadCancelled = false;
    reportError(kUpdateErrorNetwork);
}

void UpdateManager::finishDownload(utils::HttpRequest*)
{
    std::vector<unsigned char> bytes;
    std::string digest;
    if (utils::readFile(packagePath(), "rb", bytes))
        digest = Md5Helper::md5_hex(bytes.data(), bytes.size());
    if (digest.empty() || digest != m_package.md5) {
        engine::log("package digest %s differs from %s", digest.c_str(), m_package.md5.c_str());
        removePackageFiles();
        reportError(kUpdateErrorMd5);
        return;
    }
    uncompressResourcesPackage();
}

void UpdateManager::removePackageFiles()
{
    // The temporary file goes too, so the next attempt starts from byte 0.
    for (const std::string& path : {packagePath(), temporaryPath()})
        if (::access(path.c_str(), F_OK) == 0)
            utils::removeFile(path);
}

void UpdateManager::reportError(UpdateErrorCode code)
{
    if (m_delegate)
        m_delegate->onError(code);
}

void UpdateManager::uncompressResourcesPackage()
{
    m_uncompressing = true;
    std::weak_ptr<Token> token = m_token;
    const std::string zipPath = packagePath();
    const std::string root = m_writablePath;
    const std::string versionPath = m_updatePath + "local_resources.cfg";
    const int version = m_package.version;

    // Everything the thread reports runs on the rendering thread, and only
    // while the updater still exists.
    auto post = [token](std::function<void(UpdateManager*)> call) {
        utils::MainThreadScheduler::getInstance()->performFunctionInMainThread([token, call] {
            if (std::shared_ptr<Token> alive = token.lock())
                call(alive->owner);
        });
    };

    std::thread([post, zipPath, root, versionPath, version] {
        auto progress = [&post](float fraction) {
            const int percent = static_cast<int>(fraction * 100);
            post([percent](UpdateManager* updater) {
                if (updater->m_delegate)
                    updater->m_delegate->onUncompressProgress(percent);
            });
        };
        progress(0);

        int result = 0;
        bool failed = false;
        if (!extractPackage(zipPath, root, progress)) {
            failed = true;
            result = kUpdateErrorUncompress;
        } else {
            const std::string text = "{\"version\":" + std::to_string(version) + "}";
            if (!utils::writeFile(versionPath, "wb", text)) {
                // Unrecorded, the same package would be offered again.
                failed = true;
                result = kUpdateErrorUncompress;
            } else if (!utils::removeFile(zipPath)) {
                failed = true;
                result = kUpdateErrorRemovePackage;
            } else {
                result = kUpdateSuccessInstalled;
            }
        }
        post([failed, result](UpdateManager* updater) {
            updater->m_uncompressing = false;
            if (!updater->m_delegate)
                return;
            if (failed)
                updater->m_delegate->onError(static_cast<UpdateErrorCode>(result));
            else
                updater->m_delegate->onSuccess(static_cast<UpdateSuccessType>(result));
        });
    }).detach();
}
