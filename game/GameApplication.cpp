/*
 * Brings the game up in one fixed sequence at launch, then lets callbacks carry it on. The launch
 * steps set up paths, screen size, queues, network, platform keys and saved data, and return
 * without opening a scene. The scene waits for a chain: platform inited leads to a version update,
 * its answer to a login, and the login's answer, good or bad, to the scene factory. Updater
 * results take a separate route and leave as notifications carrying an integer.
 */
#include "game/GameApplication.h"

#include "game/MissionManager.h"
#include "game/Player.h"
#include "game/SceneManager.h"
#include "game/TQVinDaro.h"
#include "game/TimeManager.h"
#include "game/UpdateManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Integer.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/Settings.h"
#include "engine/render/DirectorView.h"
#include "engine/scene/Scene.h"
#include "framework/QMConfig.h"
#include "framework/QMFunctions.h"
#include "framework/QMHttp.h"
#include "framework/QMMessageManager.h"
#include "framework/QMNotification.h"
#include "framework/QMPlatform.h"
#include "framework/QMPlatformImpl.h"
#include "framework/QMShare.h"
#include "framework/QMUmeng.h"
#include "utils/MainThreadScheduler.h"
#include "framework/MTNotificationQueue.h"

#include <curl/curl.h>

namespace {
std::string setting(const char* key) { return engine::Settings::shared().getString(key); }
} // namespace

bool GameApplication::applicationDidFinishLaunching()
{
    // 1. The view is attached by the shell that made it; frame rate and clear colour.
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    engine::setClearColor(engine::Color4F(0, 0, 0, 0));

    initSearchPaths();
    initDesignResolution();
    initScheduler();
    initNetwork();
    initSocialNetwork();
    initQMPlatform();
    initQMConfig();
    initGameData();
    checkResourceUpdate();
    checkMissionData();
    // Runs after checkMissionData because LaunchedNum is a daily counter: counted earlier, this
    // launch would be wiped by a new day's reset.
    logLaunchingEvent();
    return true;
}

void GameApplication::initSearchPaths()
{
    auto* files = engine::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    // Earlier entries win, so a file under the writable path hides the packaged one of the same
    // name, and update/ beats static/ within each group. The writable path is joined without a
    // separator and so has to end in one. Paths already set stay as the last fallbacks, which
    // means a second call would append this list again.
    std::vector<std::string> paths = {
        writable + "res/update/", writable + "res/static/", writable + "res/", writable + "temp/", writable,
        "res/update/", "res/static/", "res/",
    };
    for (const auto& existing : files->getSearchPaths())
        paths.push_back(existing);
    files->setSearchPaths(paths);
}

void GameApplication::initDesignResolution()
{
    engine::Director::getInstance()->setDesignResolutionSize(1136, 640);
    if (engine::GLView* view = engine::getDirectorView())
        engine::attachViewToDirector(view); // picks the new design size up
}

void GameApplication::initScheduler()
{
    engine::Director::getInstance()->getScheduler()->scheduleUpdateForTarget(
        SceneManager::getInstance(), 0, false, [](float dt) { SceneManager::getInstance()->update(dt); });
    // Both cross-thread queues exist before the first worker thread starts.
    utils::MainThreadScheduler::getInstance();
    MTNotificationQueue::sharedNotificationQueue();
}

void GameApplication::initNetwork()
{
    // libcurl's global setup has to precede other use of the library, so it is done before QMHttp
    // starts.
    curl_global_init(CURL_GLOBAL_ALL);
    QMHttp::shared()->start();
}

void GameApplication::initSocialNetwork()
{
    QMShare::shared()->registerApp(0, setting("wechatAppId").c_str());
    TQVinDaro::shared()->registerApp(setting("partnerAppId"), setting("partnerAppSecret"));
}

void GameApplication::initQMPlatform()
{
    // The delegate goes in before the id and key, so a callback raised by the calls below already
    // finds this object.
    QMPlatform::shared()->setPlatformDelegate(this);
    QMPlatform::shared()->setAppIdAndKey(setting("platformAppId").c_str(), setting("platformAppKey").c_str());
    QMUmeng::shared()->startWithAppKey(setting("analyticsAppKey").c_str(), nullptr);
    QMUmeng::shared()->updateConfigParams(nullptr, nullptr);
}

// MetaData keys its table cipher from this same setting, so a changed value affects both.
void GameApplication::initQMConfig() { QMConfig::shared()->setKey(setting("dataFileKeyText").c_str()); }

void GameApplication::initGameData()
{
    // Loading cannot fail (an unreadable save is set aside for a fresh one);
    // its first-launch answer is read later through isFirstTimeLaunch().
    (void)Player::shared()->load();
    Player::shared()->loadCustomCardsAndFiles();
    // checkMissionData compares the launched time with the last launched time, so the refresh has
    // to come before it.
    TimeManager::getInstance()->refreshLaunchedTime();
    TimeManager::getInstance()->scheduleReachZeroHour();
}

void GameApplication::checkResourceUpdate()
{
    UpdateManager* updater = UpdateManager::getInstance();
    updater->setDelegate(this);
    Player::shared()->setOnlineDeckSource(updater);
    updater->checkResourcesVersion();
}

namespace {
void relay(const char* name, int value)
{
    engine::NotificationCenter::getInstance()->postNotification(name, engine::Integer::create(value));
}
} // namespace

void GameApplication::onSuccess(UpdateSuccessType type) { relay("UpdateResourcesSuccess", type); }
void GameApplication::onError(UpdateErrorCode code) { relay("UpdateResourcesError", code); }
void GameApplication::onDownloadProgress(int percent) { relay("UpdateResourcesProgress", percent); }
void GameApplication::onUncompressProgress(int percent) { relay("UncompressResourcesProgress", percent); }

void GameApplication::checkMissionData()
{
    MissionManager* missions = MissionManager::getInstance();
    missions->load();
    TimeManager* clock = TimeManager::getInstance();
    // Covers a day change between two launches; the observer added below covers midnight passing
    // while the game runs. The reset ignores its argument, hence nullptr.
    if (clock->isAnotherDay(clock->getLaunchedTime(), clock->getLastLaunchedTime()))
        missions->resetDailyMission(nullptr);
    missions->observeReachZeroHour();
}

void GameApplication::logLaunchingEvent()
{
    MissionManager* missions = MissionManager::getInstance();
    // The count stops at 10: 9 is raised to 10 and saved, and 10 is left alone until the daily
    // reset.
    if (missions->getLaunchedNum() <= 9) {
        missions->addLaunchedNum(1);
        missions->save();
    }
}

void GameApplication::onPlatformInited() { QMPlatform::shared()->updateVersion(); }

// The version result is ignored: login follows whatever the answer was.
void GameApplication::onPlatformUpdateVersion(QMPlatformVersionUpdateResult) { QMPlatform::shared()->login(false); }

// The result is only logged and does not decide anything. With no factory set, or when it returns
// null, the current screen stays. The factory runs on each answer, so a later login builds a new
// scene and replaces the running one.
void GameApplication::onPlatformLoginSuccess(QMPlatformLoginResult result)
{
    engine::log("platform login answered (%d)", static_cast<int>(result));
    if (!m_firstScene)
        return;
    engine::Scene* scene = m_firstScene();
    if (!scene)
        return;
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
}

void GameApplication::onPlatformLoginFail(QMPlatformLoginResult)
{
    // A failed login still opens the game, by the same path and logged as a cancel.
    onPlatformLoginSuccess(QMPlatformLoginResultCancel);
}

void GameApplication::applicationDidEnterBackground()
{
    QMMessageManager::shared()->postMessage(1025, nullptr);
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground()
{
    QMMessageManager::shared()->postMessage(1024, nullptr);
    engine::Director::getInstance()->startAnimation();
    if (m_foregroundHook)
        m_foregroundHook();
    TimeManager::getInstance()->checkDateOnForeground();
    QMNotification::shared()->cancelAllNotification();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    engine::AudioEngine::getInstance()->resumeAllEffects();
}
