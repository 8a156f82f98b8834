/*
 * Keeps the game's resources current: it asks the server for the newest version, downloads the
 * package, compares its MD5 digest and unpacks it under the writable path. checkResourcesVersion
 * leads through requestFinished to the listener; only after a newer version was announced does
 * startUpdateRemoteResources do anything, and its download continues through requestFinished,
 * finishDownload and uncompressResourcesPackage. Both requests share this object as delegate and
 * are told apart by their tags. Unpacking has its own thread, which posts its progress and result
 * back to the rendering thread.
 */
#include "game/UpdateManager.h"

#include "game/PackageUnzip.h"

#include "utils/FileFunctions.h"
#include "utils/HttpRequest.h"
#include "utils/MainThreadScheduler.h"
#include "utils/Md5Helper.h"
#include "utils/NetworkQueue.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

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
const char* const kLocalVersionName = "res/update/local_resources.cfg";

UpdateManager* s_instance = nullptr;

int intMember(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return 0;
    auto it = object.FindMember(name);
    if (it == object.MemberEnd())
        return 0;
    // A number written as a string, such as "12", or one too large for an int also reads as 0.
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
        // The member lookups need an object, so a failed parse leaves an empty one, in which each
        // name counts as missing.
        document.SetObject();
        return false;
    }
    return true;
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

// The token carries a plain pointer back to the updater. Unpacking work takes only a weak
// reference to it, so once the updater is gone its late results find no owner.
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
    // The download makes them again; a failure here only shows in the log.
    if (!utils::createDirectory(m_writablePath + "res/") || !utils::createDirectory(m_updatePath))
        engine::log("cannot create %s", m_updatePath.c_str());
}

UpdateManager::~UpdateManager()
{
    // The requests hold this object as a raw delegate pointer; those still alive must let go of it
    // before it disappears.
    for (const auto& weak : m_requests)
        if (std::shared_ptr<utils::HttpRequest> request = weak.lock())
            request->clearDelegatesAndCancel();
}

void UpdateManager::queue(const std::shared_ptr<utils::HttpRequest>& request)
{
    // The list holds weak references, so it does not keep finished requests alive; dropping the
    // expired ones stops it growing with each version check.
    std::erase_if(m_requests, [](const std::weak_ptr<utils::HttpRequest>& weak) { return weak.expired(); });
    m_requests.push_back(request);
    utils::NetworkQueue::getInstance()->addOperation(request);
}

// The file written by an installed update comes first, the copy found through the search paths
// second. The second is tried only when the first cannot be read; a file that is read but does not
// parse counts as version 0.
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

// The local file is read anew on each call, so an update just installed counts at once. Remote 12
// against local 11 is an update, 12 against 12 is not, and a reply without a version reads as 0.
bool UpdateManager::needUpdateRemoteResources() { return remoteResourcesVersion() > readLocalResourcesVersion(); }

void UpdateManager::checkResourcesVersion()
{
    // Blocks startUpdateRemoteResources until this check's reply has confirmed a newer version.
    m_hasNewVersion = false;
    std::string base = engine::Settings::shared().getString("gameApiServer");
    utils::checkPath(base);
    // The fixed text takes 29 characters and an int at most 11, so 64 leaves room to spare.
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
    // Copied because another version check may replace m_remoteVersion during the download; the
    // digest test and the recorded version must belong to the package actually fetched.
    m_package.url = stringMember(m_remoteVersion, "url");
    m_package.md5 = stringMember(m_remoteVersion, "md5");
    m_package.version = remoteResourcesVersion();
    if (m_package.url.empty()) {
        // Nothing to fetch; the player sees the download fail at once rather
        // than a progress bar that never moves.
        reportError(kUpdateErrorNetwork);
        return;
    }
    if (!utils::createDirectory(m_writablePath + "res/") || !utils::createDirectory(m_updatePath)) {
        // The package would have nowhere to go.
        engine::log("cannot create %s", m_updatePath.c_str());
        reportError(kUpdateErrorNetwork);
        return;
    }

    auto request = std::make_shared<utils::HttpRequest>(m_package.url);
    request->setTag(kPackageTag);
    request->setDelegate(this);
    // requestFailed leaves the temporary file in place, so a later attempt can continue an
    // interrupted transfer.
    request->setAllowResumeForFileDownloads(true);
    request->setTemporaryFileDownloadPath(temporaryPath());
    request->setDownloadDestinationPath(packagePath());
    request->setTimeOutMilliseconds(0);
    // Set before queueing, because requestStarted and requestFinished recognise the download by
    // comparing against this pointer.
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
    // The flag outlives this call: it lets requestStarted repeat the cancel, silences progress and
    // makes requestFinished refuse a package that arrived all the same.
    if (request == m_downloadRequest)
        m_downloadCancelled = true;
}

std::string UpdateManager::packageSize() { return stringMember(m_remoteVersion, "size"); }

std::vector<OnlineDeck> UpdateManager::newCards()
{
    std::vector<OnlineDeck> decks;
    // Const iterators on both sides: C++20 finds rapidjson's == ambiguous otherwise.
    const rapidjson::Value& remote = m_remoteVersion;
    auto it = remote.FindMember("new_cards");
    if (it == remote.MemberEnd() || !it->value.IsArray())
        return decks;
    for (const rapidjson::Value& card : it->value.GetArray()) {
        if (!card.IsObject())
            continue;
        // Missing or mistyped members become "" or 0, and the deck is still listed; only entries
        // that are not objects are skipped.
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
    // The cast cuts off the fraction, so 0.999 is reported as 99.
    if (m_delegate)
        m_delegate->onDownloadProgress(static_cast<int>(fraction * 100));
}

void UpdateManager::requestFinished(utils::HttpRequest* request)
{
    const int status = request->responseStatusCode();
    const bool isPackage = request->tag() == kPackageTag;
    // Released before any listener is called, so a listener that reacts to an error by starting
    // again is not turned away by the one-download check.
    if (isPackage && m_downloadRequest && request == m_downloadRequest.get())
        m_downloadRequest.reset();

    // A transfer that completed can still carry an HTTP error such as 404, so the status is tested
    // before the content is used.
    if (status < 200 || status > 299) {
        // The error page went into the package files; keeping it would
        // poison the next resumed download.
        if (isPackage)
            removePackageFiles();
        reportError(kUpdateErrorNetwork);
        return;
    }
    if (request->tag() == kVersionTag) {
        // A reply that is malformed or not newer ends silently; the listener hears only about a
        // new version.
        if (takeVersionReply(request->responseString())) {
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

bool UpdateManager::takeVersionReply(const std::string& body)
{
    // Parsing must come first, since the comparison reads m_remoteVersion. A bad body leaves it
    // empty, which also empties packageSize and newCards.
    return parseObject(m_remoteVersion, body) && needUpdateRemoteResources();
}

void UpdateManager::requestFailed(utils::HttpRequest* request)
{
    // A version check that fails to complete is not reported to the listener.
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
    // An unreadable package leaves the digest empty. Testing for that separately keeps it from
    // matching a reply without "md5", which also reads as "". The comparison is exact, so letter
    // case counts too.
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
    // Keeps a second download from replacing the package while it is being unpacked; the last
    // posted function clears it.
    m_uncompressing = true;
    std::weak_ptr<Token> token = m_token;
    // The thread gets its own copies of these values, because the updater may be destroyed while
    // it works.
    const std::string zipPath = packagePath();
    const std::string root = m_writablePath;
    const std::string versionPath = m_updatePath + "local_resources.cfg";
    const int version = m_package.version;

    // Everything the thread reports runs on the rendering thread, and only
    // while the updater still exists.
    auto post = [token](std::function<void(UpdateManager*)> call) {
        utils::MainThreadScheduler::getInstance()->performFunctionInMainThread([token, call] {
            // The token is checked when the function runs, not when it is posted, which covers an
            // updater destroyed in between.
            if (std::shared_ptr<Token> alive = token.lock())
                call(alive->owner);
        });
    };

    // The thread is detached and outlives this call, so everything is captured by value.
    std::thread([post, zipPath, root, versionPath, version] {
        auto progress = [&post](float fraction) {
            const int percent = static_cast<int>(fraction * 100);
            post([percent](UpdateManager* updater) {
                if (updater->m_delegate)
                    updater->m_delegate->onUncompressProgress(percent);
            });
        };
        progress(0);

        // Holds a value of either the error or the success enum; the failed flag decides which one
        // it is cast back to.
        int result = 0;
        bool failed = false;
        if (!unzipPackage(zipPath, root, progress)) {
            failed = true;
            result = kUpdateErrorUncompress;
        } else {
            // Written only after the whole package is unpacked, so an interrupted run keeps the
            // old number and the update is offered again. Version 12 is stored as {"version":12}.
            const std::string text = "{\"version\":" + std::to_string(version) + "}";
            if (!utils::writeFile(versionPath, "wb", text)) {
                // Unrecorded, the same package would be offered again.
                failed = true;
                result = kUpdateErrorUncompress;
            } else if (!utils::removeFile(zipPath)) {
                // By now the files are installed and the version is recorded; only the leftover
                // package is reported.
                failed = true;
                result = kUpdateErrorRemovePackage;
            } else {
                result = kUpdateSuccessInstalled;
            }
        }
        post([failed, result](UpdateManager* updater) {
            // Cleared before the listener is told and also when there is none, so a new download
            // can start from within the callback.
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
