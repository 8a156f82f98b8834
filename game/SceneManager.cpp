/*
 * Passes update's time step to the main-thread scheduler through a singleton made on first use;
 * after destoryInstance, getInstance makes a fresh one.
 */
#include "game/SceneManager.h"

#include "utils/MainThreadScheduler.h"

namespace {
SceneManager* g_instance = nullptr;
}

SceneManager* SceneManager::getInstance()
{
    if (!g_instance)
        g_instance = new SceneManager();
    return g_instance;
}

void SceneManager::destoryInstance()
{
    if (g_instance)
        g_instance->release();
    g_instance = nullptr;
}

void SceneManager::update(float dt) { utils::MainThreadScheduler::getInstance()->update(dt); }
