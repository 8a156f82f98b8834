#pragma once

namespace engine {

// The program's application object. The app shell makes one, calls run()
// once the view exists, and reports trips to the background and back.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application alive now, or null.
    static Application* getInstance();

    // Sets the game up; false stops the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Calls applicationDidFinishLaunching; 0 when it succeeded, else 1.
    int run();
    // Seconds between frames.
    void setAnimationInterval(double interval);
};

} // namespace engine
