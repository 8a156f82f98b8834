#pragma once

#include "framework/QMHttp.h"

#include "engine/base/Ref.h"

#include <map>
#include <string>

class QMData;
class QMResource;

// Update road completions.
using SEL_QMResourceCheck = void (engine::Ref::*)(int result, int bytesToFetch);
using SEL_QMResourceProgress = void (engine::Ref::*)(int progress, int bytesToFetch, QMResource* service);
using SEL_QMResourceFinish = void (engine::Ref::*)(int result);

// Owns the cache directory (the engine's writable directory) and counts the
// users of sprite-frame files. Its first use makes the cache directory the
// only search path before the engine's own root. It also carries an update
// road for single resource files, started by nothing in the game; its base
// address is the setting "resourceUpdateServer".
class QMResource : public engine::Ref {
public:
    static QMResource* shared();

    QMResource();
    ~QMResource() override;
    [[nodiscard]] virtual bool init();

    // Autoreleased text: the cache directory joined with the name.
    const char* getCacheFilePath(const char* name) const;
    const std::string& getCacheDirectory() const { return m_cacheDirectory; }

    // The first user loads the sheet's frames, the last one removes them.
    void useResource(const std::string& file);
    void unuseResource(const std::string& file);

    void checkUpdate(engine::Ref* target, SEL_QMResourceCheck checkCallback);
    void startUpdate(engine::Ref* target, SEL_QMResourceProgress progressCallback, SEL_QMResourceFinish finishCallback);
    void saveUpdate();

    // A name from the server may hold sub-folders but must stay inside the
    // cache directory: no absolute path, no "." or ".." segment, no empty
    // segment, no backslash, no NUL.
    static bool isSafeFileName(const std::string& name);

private:
    struct SpriteFrameFile {
        int useCount;
        std::string name;
    };

    void onVersion(QMHttpStatus status, const char* body, int length, void* userData);
    void onFileList(QMHttpStatus status, const char* body, int length, void* userData);
    void onFile(QMHttpStatus status, const char* body, int length, void* userData);
    void onFileProgress(void* progress);
    void onSaveUpdate(void*);
    void onFinish(void* result);
    void reportCheck(int result, int bytes);
    void failUpdate();
    void dropWaitingDownloads();
    std::string addressFor(const std::string& name) const;
    bool writeCacheFile(const std::string& name, const char* bytes, int length) const;

    engine::RefPtr<QMData> m_internalList;
    engine::RefPtr<QMData> m_cacheList;
    engine::RefPtr<QMData> m_remoteList;
    std::string m_cacheDirectory;

    int m_progress = 0;
    int m_bytesToFetch = 0;
    int m_received = 0;
    int m_expected = 0;
    int m_localVersion = 0;
    int m_remoteVersion = 0;
    int m_fetchedCount = 0;
    int m_fetchCount = 0;
    bool m_updating = false;

    engine::Ref* m_progressTarget = nullptr;
    SEL_QMResourceProgress m_progressCallback = nullptr;
    engine::Ref* m_finishTarget = nullptr;
    SEL_QMResourceFinish m_finishCallback = nullptr;
    engine::Ref* m_checkTarget = nullptr;
    SEL_QMResourceCheck m_checkCallback = nullptr;

    std::map<std::string, SpriteFrameFile> m_spriteFrameFiles;
    engine::RefPtr<engine::Array> m_filesToFetch;
    std::string m_baseAddress;
};
