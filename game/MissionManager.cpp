/*
 * Keeps nine mission counters in memory and mirrors them in the user defaults. One table ties each
 * counter's key to its field and daily flag, and loading, saving and resetting all loop over it.
 * load() has to run before save(), or the zeros set by init() would overwrite the stored counts.
 */
#include "game/MissionManager.h"

#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"

namespace {

MissionManager*& instance()
{
    static MissionManager* shared = nullptr;
    return shared;
}

} // namespace

// A new counter needs a row here and the array size raised. Renaming a key makes load() read 0 for
// it, losing the stored count.
const MissionManager::Counter MissionManager::kCounters[9] = {
    {"FinishedLevelNum", &MissionManager::m_finishedLevelNum, true},
    {"RightQuestionNum", &MissionManager::m_rightQuestionNum, false},
    {"FriendFaceNum", &MissionManager::m_friendFaceNum, true},
    {"LaunchedNum", &MissionManager::m_launchedNum, true},
    {"SharedNum", &MissionManager::m_sharedNum, true},
    {"UpdatedCardNum", &MissionManager::m_updatedCardNum, false},
    {"TutorialVideoNum", &MissionManager::m_tutorialVideoNum, false},
    {"PraiseNum", &MissionManager::m_praiseNum, false},
    {"RemondedNum", &MissionManager::m_remondedNum, true},
};

MissionManager* MissionManager::getInstance()
{
    if (!instance()) {
        instance() = new MissionManager();
        instance()->init();
    }
    return instance();
}

void MissionManager::destroyInstance()
{
    MissionManager* manager = instance();
    if (!manager)
        return;
    // Observers are removed before the release, so that the notification centre does not call a
    // deleted object.
    engine::NotificationCenter::getInstance()->removeAllObservers(manager);
    instance() = nullptr;
    manager->release();
}

void MissionManager::init()
{
    for (const Counter& counter : kCounters)
        this->*counter.value = 0;
}

void MissionManager::load()
{
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    for (const Counter& counter : kCounters)
        this->*counter.value = defaults->getIntegerForKey(counter.key, 0);
}

void MissionManager::save()
{
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    for (const Counter& counter : kCounters)
        defaults->setIntegerForKey(counter.key, this->*counter.value);
    defaults->flush();
}

void MissionManager::observeReachZeroHour()
{
    engine::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(MissionManager::resetDailyMission), "NotificationReachZeroHour");
}

// Zeroes the daily counters in memory and in the store together, so a later load() cannot bring
// old counts back. The others are neither changed nor written.
void MissionManager::resetDailyMission(engine::Ref* /*sender*/)
{
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    for (const Counter& counter : kCounters) {
        if (!counter.daily)
            continue;
        this->*counter.value = 0;
        defaults->setIntegerForKey(counter.key, 0);
    }
    defaults->flush();
}
