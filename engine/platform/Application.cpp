/*
 * Keeps a single global pointer to the application object, through which the rest of the engine
 * reaches it, and passes the frame interval on to the director.
 */
#include "engine/platform/Application.h"

#include "engine/base/Assert.h"
#include "engine/platform/Director.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application()
{
    ENGINE_ASSERT(!g_application, "Application: a second application object replaces the first");
    g_application = this;
}

Application::~Application()
{
    // An object that is no longer the registered one leaves the pointer alone.
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

int Application::run() { return applicationDidFinishLaunching() ? 0 : 1; }

void Application::setAnimationInterval(double interval) { Director::getInstance()->setAnimationInterval(interval); }

} // namespace engine
