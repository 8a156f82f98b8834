#pragma once

#include "game/OnlineDeckSource.h"
#include "game/UpdateManagerDelegate.h"
#include "utils/HttpRequestDelegate.h"

#include "utils/RapidJson.h"

#include <memory>
#include <string>
#include <vector>

namespace utils {
class HttpRequest;
}

// The resource-package updater: asks the game API server for the current
// resource version, downloads a newer package (resuming an interrupted
// download), checks its MD5, unpacks it into the writable directory on a
// worker thread and records the installed version. State changes only on
// the rendering thread; results go to one UpdateManagerDelegate.
class UpdateManager : public utils::HttpRequestDelegate, public OnlineDeckSource {
public:
    // Created on first use; lives for the run.
    static UpdateManager* getInstance();
    // Drops the instance and detaches its requests (tests).
    static void destroyInstance();

    UpdateManager(const UpdateManager&) = delete;
    UpdateManager& operator=(const UpdateManager&) = delete;

    UpdateManagerDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(UpdateManagerDelegate* delegate) { m_delegate = delegate; }

    const std::string& writablePath() const { return m_writablePath; }
    const std::string& updatePath() const { return m_updatePath; }

    void checkResourcesVersion();
    bool needUpdateRemoteResources();
    bool hasNewResourcesVersion() override { return m_hasNewVersion; }
    void setHasNewResourcesVersion(bool flag) { m_hasNewVersion = flag; }
    // The last version reply (an empty object until one parsed).
    const rapidjson::Document& remoteResourcesVersionJson() const { return m_remoteVersion; }
    // Keeps the version reply's body (an empty object when it is not one);
    // true when it names a version newer than the installed one.
    bool takeVersionReply(const std::string& body);
    int remoteResourcesVersion() const;
    void startUpdateRemoteResources();
    void cancel();
    int readLocalResourcesVersion();

    // What the deck lists show of the announced package.
    std::string packageSize() override;
    std::vector<OnlineDeck> newCards() override;

    void requestStarted(utils::HttpRequest* request) override;
    void requestFinished(utils::HttpRequest* request) override;
    void requestFailed(utils::HttpRequest* request) override;
    void requestDidUpdateProgress(utils::HttpRequest* request, float fraction) override;

private:
    // Lets work handed to the rendering thread notice that the instance is gone.
    struct Token {
        UpdateManager* owner;
    };
    // What a download was started for; a later version check must not
    // change the digest it is checked against or the version it records.
    struct Package {
        std::string url;
        std::string md5;
        int version = 0;
    };

    UpdateManager();
    ~UpdateManager() override;

    void uncompressResourcesPackage();
    void finishDownload(utils::HttpRequest* request);
    void removePackageFiles();
    void reportError(UpdateErrorCode code);
    void queue(const std::shared_ptr<utils::HttpRequest>& request);
    std::string packagePath() const { return m_updatePath + "package.zip"; }
    std::string temporaryPath() const { return m_updatePath + "package.temp"; }

    UpdateManagerDelegate* m_delegate = nullptr;
    std::string m_writablePath;
    std::string m_updatePath;
    bool m_hasNewVersion = false;
    rapidjson::Document m_remoteVersion;
    rapidjson::Document m_localVersion;
    Package m_package;
    std::shared_ptr<utils::HttpRequest> m_downloadRequest;
    // Every request still alive that names this updater as its listener.
    std::vector<std::weak_ptr<utils::HttpRequest>> m_requests;
    bool m_downloadCancelled = false;
    bool m_uncompressing = false;
    std::shared_ptr<Token> m_token;
};
