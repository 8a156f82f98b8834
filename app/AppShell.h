#pragma once

#include "app/InputScript.h"
#include "app/MessageBoxOverlay.h"
#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GLView;
}

namespace app {

struct ShellOptions {
    bool headless = false;
    std::string scriptPath;
    std::string scriptText;    // a built-in script, read when no path is given
    std::string scriptName;    // how messages name the built-in script
    int frames = -1;       // -1: until the script ends or the window closes
    bool fixedClock = false; // frames of exactly 1/60 s instead of wall time
    std::string screenshotDir; // where script screenshots go; data root by default
    std::string showcase;      // "ui": the UI kit's showcase instead of the game's first scene;
                               // "result": the main screen handed a scored round;
                               // "detail": a made-up round's result screen alone
    int width = 1136;          // the window (or headless frame) in pixels; the design stays 1136 x 640
    int height = 640;
};

// Reads the command line; false (with a message) on a bad argument.
bool parseShellOptions(int argc, char** argv, ShellOptions& options, std::string& error);

// The executable's frame loop: a GL view (window or headless), the director's
// frames, scripted input and window input turned into engine input.
class AppShell {
public:
    explicit AppShell(ShellOptions options);
    ~AppShell();

    // Creates the view; false when no GL context can be made.
    bool open();
    // Called once the view exists, to start the program (the renderer's first
    // initialisation on a phone).
    void setStartCallback(std::function<void(int width, int height)> start) { m_start = std::move(start); }
    void setBackgroundCallbacks(std::function<void()> background, std::function<void()> foreground);
    void setAlertAnswer(std::function<void(const std::string&)> answer) { m_answerAlert = std::move(answer); }
    // Recreating the context replays the renderer's initialisation.
    void setContextRecreated(std::function<void()> recreated) { m_contextRecreated = std::move(recreated); }
    // Drawn over each frame's scene, before message boxes and screenshots
    // (the native video views); gets the frame's time.
    void setOverlay(std::function<void(float dt)> overlay) { m_overlay = std::move(overlay); }
    // Runs at the start of every frame, before the director's (host media
    // that follow the engine's clock).
    void setFrameHook(std::function<void()> hook) { m_frameHook = std::move(hook); }
    // Runs until quit, the frame limit or the end of the script; returns the
    // exit status (3 when a script expectation failed).
    int run();

    engine::GLView* view() const { return m_view; }
    // Saves what the last frame drew (before it was swapped).
    bool saveScreenshot(const std::string& path);

private:
    void runScriptCommands();
    void execute(const ScriptCommand& command);
    // A failed expectation ends the run with status 3.
    void checkExpectation(const ScriptCommand& command);
    void typeIntoFocusedBox(const ScriptCommand& command);
    void frame();
    std::string screenshotPath(const std::string& name) const;

    ShellOptions m_options;
    engine::RefPtr<engine::GLView> m_view;
    std::function<void(int, int)> m_start;
    std::function<void()> m_background;
    std::function<void()> m_foreground;
    std::function<void(const std::string&)> m_answerAlert;
    std::function<void()> m_contextRecreated;
    std::function<void(float)> m_overlay;
    std::function<void()> m_frameHook;
    std::vector<ScriptCommand> m_script;
    std::size_t m_next = 0;
    int m_waitFrames = 0;
    std::vector<std::string> m_pendingScreenshots;
    bool m_quit = false;
    bool m_failed = false;
    int m_frame = 0;
    bool m_mouseDown = false;
    std::unique_ptr<MessageBoxOverlay> m_messageBox;
};

} // namespace app
