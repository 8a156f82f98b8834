/*
 * Keeps a local cache of resource files up to date with a server and counts the users of
 * sprite-frame files. An update runs in two stages: a check compares versions and collects the
 * names and sizes to fetch, then a start requests those files and records each one as it is
 * stored. HTTP completions drive every step after the first request, with the list of files, the
 * counters and the updating flag as shared state. The start relies on the list left by the last
 * check, so the check must have reported first.
 */
#include "framework/QMResource.h"

#include "framework/QMAsync.h"
#include "framework/QMData.h"
#include "framework/QMDict.h"
#include "framework/QMFunctions.h"

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kInternalList = "resource_internal.lst";
constexpr const char* kCacheList = "resource_cache.lst";
constexpr const char* kVersionFile = "resource.ver";
constexpr const char* kFileList = "resource.lst";
constexpr const char* kVersionKey = "version";

// The text of a string variant, or null.
const char* stringOf(const QMData* data)
{
    return data && data->m_type == QMDataTypeString ? data->asString() : nullptr;
}

const QMData* entryOf(const QMData* list, const std::string& name)
{
    // Gives null for a null or non-dict list, so lookups can be nested without checks in between.
    return list && list->m_type == QMDataTypeDict ? (*list)[name] : nullptr;
}

// Element `index` of an array variant, or null.
const QMData* elementOf(const QMData* data, int index)
{
    return data && data->m_type == QMDataTypeArray ? (*data)[index] : nullptr;
}

bool makeDirectories(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Creating a folder that already exists reports false, so success is judged by whether the
    // folder is there afterwards.
    return std::filesystem::is_directory(path, error);
}

} // namespace

QMResource* QMResource::shared()
{
    // The static is a plain pointer, so the service is not destroyed at program exit.
    static QMResource* service = [] {
        auto* created = new QMResource();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return service;
}

QMResource::QMResource() = default;

QMResource::~QMResource() = default;

bool QMResource::init()
{
    auto* files = engine::FileUtils::getInstance();
    m_cacheDirectory = files->getWritablePath();
    if (!QMPathExists(m_cacheDirectory.c_str())) {
        // The Java side makes the folder on a phone; here nobody may answer.
        if (!QMPathCreate(m_cacheDirectory.c_str()) || !QMPathExists(m_cacheDirectory.c_str()))
            makeDirectories(m_cacheDirectory);
    }
    files->setSearchPaths({m_cacheDirectory});

    m_internalList.reset();
    m_internalList = engine::RefPtr<QMData>::adopt(QMDataLoadFromFile(kInternalList));
    // Without a usable list an empty dict stands in, and every file then counts as not built in.
    if (!m_internalList || m_internalList->m_type != QMDataTypeDict) {
        m_internalList.reset();
        m_internalList = engine::RefPtr<QMData>::adopt(QMDataLoad("{}"));
    }

    m_cacheList.reset();
    std::string cachePath = files->fullPathForFilename(kCacheList);
    if (files->isFileExist(cachePath))
        m_cacheList = engine::RefPtr<QMData>::adopt(QMDataLoadFromFile(cachePath));
    // A missing, unreadable or non-dict cache list starts empty, so files are judged by the
    // internal list alone.
    if (!m_cacheList || m_cacheList->m_type != QMDataTypeDict) {
        m_cacheList.reset();
        m_cacheList = engine::RefPtr<QMData>::adopt(new QMDict());
    }
    m_remoteList.reset();

    const QMData* version = entryOf(m_cacheList, kVersionKey);
    // The update version sits in the same dict as the file entries. Without a number there it is
    // 0, so any positive server version counts as newer.
    m_localVersion = version && version->m_type == QMDataTypeNumber ? version->m_int : 0;
    m_progress = m_bytesToFetch = m_received = m_expected = 0;
    m_remoteVersion = m_fetchedCount = m_fetchCount = 0;
    m_updating = false;
    m_spriteFrameFiles.clear();
    if (!m_filesToFetch)
        m_filesToFetch = engine::RefPtr<engine::Array>::adopt(new engine::Array());
    m_filesToFetch->removeAllObjects();
    m_baseAddress = engine::Settings::shared().getString("resourceUpdateServer");
    return true;
}

const char* QMResource::getCacheFilePath(const char* name) const
{
    return QMPathJoin(m_cacheDirectory.c_str(), name);
}

// --- sprite-frame files ---

void QMResource::useResource(const std::string& file)
{
    // The first use loads the frames and later ones just count. Two uses take the count to 1 and
    // then 2, so the first unuse leaves 1 and keeps the frames, and the second reaches 0 and
    // removes them.
    auto found = m_spriteFrameFiles.find(file);
    if (found != m_spriteFrameFiles.end()) {
        ++found->second.useCount;
        engine::log("retain plist: %s", file.c_str());
        return;
    }
    m_spriteFrameFiles.emplace(file, SpriteFrameFile{1, file});
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(file);
    engine::log("add plist: %s", file.c_str());
}

void QMResource::unuseResource(const std::string& file)
{
    auto found = m_spriteFrameFiles.find(file);
    if (found == m_spriteFrameFiles.end())
        return;
    if (--found->second.useCount > 0)
        return;
    m_spriteFrameFiles.erase(found);
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(file);
    engine::log("remove plist : %s", file.c_str());
}

// --- update road ---

bool QMResource::isSafeFileName(const std::string& name)
{
    // Accepts relative paths with forward slashes whose segments are real names. "img/a.plist"
    // splits into "img" and "a.plist" and passes; "/a", "img//a", "img/" and "../a" are refused,
    // the middle two because of an empty segment.
    if (name.empty() || name.front() == '/')
        return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = name.find('/', start);
        std::string segment = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

std::string QMResource::addressFor(const std::string& name) const
{
    return QMFormat("%s/%s", m_baseAddress.c_str(), name.c_str());
}

void QMResource::reportCheck(int result, int bytes)
{
    if (m_checkTarget && m_checkCallback)
        (m_checkTarget->*m_checkCallback)(result, bytes);
}

void QMResource::checkUpdate(engine::Ref* target, SEL_QMResourceCheck checkCallback)
{
    m_checkTarget = target;
    m_checkCallback = checkCallback;
    // A new check starts from zero, so names and sizes found by an earlier one are not counted
    // twice.
    m_progress = m_bytesToFetch = m_received = m_expected = 0;
    m_remoteVersion = m_fetchedCount = m_fetchCount = 0;
    m_filesToFetch->removeAllObjects();
    QMHttp::shared()->http(addressFor(kVersionFile).c_str(), nullptr, this, qmhttp_selector(QMResource::onVersion),
                           nullptr, true, false, 5);
}

void QMResource::onVersion(QMHttpStatus status, const char* body, int, void*)
{
    // The check callback gets -2 when the server's answer is unusable, 0 when there is nothing to
    // fetch and 1 with the byte total when there is.
    if (status != QMHttpStatusDone) {
        reportCheck(-2, 0);
        return;
    }
    m_remoteVersion = std::atoi(body);
    // The longer file list is requested just for a newer version: with local 3, a remote 5 goes on
    // and a remote 3 reports 0 at once.
    if (m_localVersion < m_remoteVersion)
        QMHttp::shared()->http(addressFor(kFileList).c_str(), nullptr, this,
                               qmhttp_selector(QMResource::onFileList), nullptr, true, false, 30);
    else
        reportCheck(0, 0);
}

void QMResource::onFileList(QMHttpStatus status, const char* body, int, void*)
{
    m_remoteList.reset();
    // The remote list is kept after the check because onFile copies its entries into the cache
    // list.
    if (status == QMHttpStatusDone)
        m_remoteList = engine::RefPtr<QMData>::adopt(QMDataLoad(body));
    if (!m_remoteList || m_remoteList->m_type != QMDataTypeDict) {
        m_remoteList.reset();
        reportCheck(-2, 0);
        return;
    }
    if (engine::Array* names = m_remoteList->keys()) {
        for (engine::Ref* object : *names) {
            const std::string& name = static_cast<engine::String*>(object)->str();
            // The name becomes a path in the cache directory.
            if (!isSafeFileName(name)) {
                engine::log("refused resource name: %s", name.c_str());
                continue;
            }
            const QMData* remote = entryOf(m_remoteList, name);
            const char* remoteVersion = stringOf(elementOf(remote, 0));
            // A remote entry is an array of a version text and a size. Anything else, such as a
            // plain number, is not a file and is skipped.
            if (!remoteVersion)
                continue;
            const char* localVersion = stringOf(elementOf(entryOf(m_cacheList, name), 0));
            // A cached copy takes precedence over the built-in one. The internal list maps a name
            // straight to its version text, while the cache list holds arrays copied from the
            // remote list.
            if (!localVersion)
                localVersion = stringOf(entryOf(m_internalList, name));
            // Versions are compared as text for equality, not order: cached "3" against remote "5"
            // is fetched, and so is cached "5" against remote "3".
            if (localVersion && std::string(localVersion) == remoteVersion)
                continue;
            m_filesToFetch->addObject(engine::String::create(name));
            const QMData* size = elementOf(remote, 1);
            // A file without a numeric size is still fetched but adds nothing to the total.
            m_bytesToFetch += size && size->m_type == QMDataTypeNumber ? size->m_int : 0;
            ++m_fetchCount;
        }
    }
    reportCheck(m_bytesToFetch > 0 ? 1 : 0, m_bytesToFetch);
}

void QMResource::startUpdate(engine::Ref* target, SEL_QMResourceProgress progressCallback,
                             SEL_QMResourceFinish finishCallback)
{
    m_progressTarget = m_finishTarget = target;
    m_progressCallback = progressCallback;
    m_finishCallback = finishCallback;
    m_fetchedCount = 0;
    // With an empty list no request is sent and neither callback runs.
    m_updating = m_filesToFetch->count() > 0;
    for (engine::Ref* object : *m_filesToFetch) {
        auto* name = static_cast<engine::String*>(object);
        // Each request holds its name until its answer came back.
        name->retain();
        QMHttp::shared()->http(addressFor(name->str()).c_str(), nullptr, this, qmhttp_selector(QMResource::onFile),
                               name, true, false, 30, this, qmasync_selector(QMResource::onFileProgress));
    }
}

void QMResource::onFileProgress(void* argument)
{
    auto* report = static_cast<QMHttpProgress*>(argument);
    // Reports count bytes within one file, while the progress covers the whole update. A count
    // below the last one is taken as the start of another file and added in full; otherwise just
    // the growth is added. Reports of 400, 1000 and then 300 give a progress of 400, 1000 and
    // 1300.
    if (report->received < m_received) {
        m_progress += report->received;
        m_expected = report->total;
    } else {
        m_progress += report->received - m_received;
    }
    m_received = report->received;
    // The handler owns the report and frees it before calling out, having copied what it needs.
    delete report;
    if (m_progressTarget && m_progressCallback)
        (m_progressTarget->*m_progressCallback)(m_progress, m_bytesToFetch, this);
}

bool QMResource::writeCacheFile(const std::string& name, const char* bytes, int length) const
{
    if (!isSafeFileName(name))
        return false;
    std::string path = QMPathJoin(m_cacheDirectory.c_str(), name.c_str());
    std::size_t slash = name.rfind('/');
    // A name with folders needs them in place before the write: "img/ui/a.png" first makes
    // "img/ui" inside the cache directory.
    if (slash != std::string::npos && !makeDirectories(QMPathJoin(m_cacheDirectory.c_str(), name.substr(0, slash).c_str())))
        return false;
    return QMFileWrite(path.c_str(), bytes, static_cast<std::size_t>(length));
}

void QMResource::onFile(QMHttpStatus status, const char* body, int length, void* userData)
{
    // The local reference keeps the name usable to the end of this method, while the release gives
    // back the one taken in startUpdate. This must happen before the early returns, or ignored
    // answers would leak their names.
    engine::RefPtr<engine::String> name(static_cast<engine::String*>(userData));
    name->release();
    // Answers that were already under way when the update failed.
    if (!m_updating)
        return;
    // One file that fails to arrive or to be written ends the whole update.
    if (status != QMHttpStatusDone || !writeCacheFile(name->str(), body, length)) {
        failUpdate();
        return;
    }
    // Recorded after the write, so the cache list does not claim a version that is not on disk.
    // After a failed update the stored files keep their new entries, and the next check asks just
    // for the rest.
    if (const QMData* remote = entryOf(m_remoteList, name->str()))
        *(*m_cacheList)[name->str()] = *remote;
    // With three files to fetch, the first two answers return here and the third completes the
    // update.
    if (++m_fetchedCount < m_fetchCount)
        return;
    // The overall version moves on only now that every file is stored. Until then the old number
    // stays, so an interrupted update is offered again.
    m_updating = false;
    *(*m_cacheList)[kVersionKey] = QMData(static_cast<std::int32_t>(m_remoteVersion));
    m_localVersion = m_remoteVersion;
    QMAsync::shared()->RunInMainLoopOnce(this, qmasync_selector(QMResource::onSaveUpdate), nullptr);
    // The result travels inside the pointer argument and onFinish turns it back into a number: 2
    // when all files were stored, -2 after a failure.
    QMAsync::shared()->RunInMainLoopOnce(this, qmasync_selector(QMResource::onFinish),
                                         reinterpret_cast<void*>(std::intptr_t{2}));
}

void QMResource::failUpdate()
{
    // Cleared first, so that onFile ignores answers still to come and the failure is reported
    // once.
    m_updating = false;
    dropWaitingDownloads();
    QMAsync::shared()->RunInMainLoopOnce(this, qmasync_selector(QMResource::onSaveUpdate), nullptr);
    QMAsync::shared()->RunInMainLoopOnce(this, qmasync_selector(QMResource::onFinish),
                                         reinterpret_cast<void*>(std::intptr_t{-2}));
}

void QMResource::dropWaitingDownloads()
{
    // Only this road's requests: other callers share the client's queue.
    for (void* name : QMHttp::shared()->clear(this))
        if (name)
            static_cast<engine::String*>(name)->release();
}

void QMResource::onSaveUpdate(void*) { saveUpdate(); }

void QMResource::onFinish(void* result)
{
    if (m_finishTarget && m_finishCallback)
        (m_finishTarget->*m_finishCallback)(static_cast<int>(reinterpret_cast<std::intptr_t>(result)));
}

void QMResource::saveUpdate()
{
    // Nothing is left waiting after a complete update, and a failed one has already cleared its
    // queue, so this matters when saving happens at another moment.
    dropWaitingDownloads();
    m_progress = 0;
    const char* text = QMDataDump(m_cacheList);
    std::string path = QMPathJoin(m_cacheDirectory.c_str(), kCacheList);
    // A failed write is just logged. The list in memory stays current for this run, but the next
    // start reads whatever is on disk.
    if (!QMFileWrite(path.c_str(), text, std::strlen(text)))
        engine::log("can not save %s", path.c_str());
}
