/*
 * Parses the command line and runs the frame loop that joins a GL view, the engine's director and
 * two sources of input, the user's window events and a parsed script. open() has to succeed before
 * run(), since it loads the script, makes the view and installs the event callback. Each frame
 * then polls events, runs script commands, injects the current pose, lets the director draw, adds
 * overlays, saves requested screenshots and swaps. Both sources end in the same engine::input
 * calls and share g_pose, m_quit and m_pendingScreenshots.
 */
#include "app/AppShell.h"
#include "app/SceneQuery.h"

#include "engine/input/InputInjection.h"
#include "engine/input/WindowEvent.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostEventQueue.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/DirectorView.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/widgets/EditBox.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace app {

namespace {
constexpr float kFrame = 1.0f / 60;

// Stays inactive until a pose or an accel sample is set; until then frame() injects no
// acceleration at all.
struct Pose {
    bool active = false;
    float x = 0, y = 0, z = 0;
};
Pose g_pose; // the phone's current pose, sampled every frame once set

volatile std::sig_atomic_t g_stopSignal = 0;

// Only stores the number, because printing, allocating or closing the view is not allowed inside a
// signal handler. run() polls the value between frames, so the frame in progress is finished
// first.
extern "C" void onStopSignal(int signal) { g_stopSignal = signal; }

// SIGINT and SIGTERM end the run as closing the window does. SDL's own
// handlers turn them into quit events, which nothing reads headless.
void catchStopSignals()
{
    // SDL reads this hint when it starts its event system, so it has to be set before SDL is
    // initialised.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// An unknown name leaves the current pose as it was, because the sample goes into a local first
// and is copied only on success.
void setPose(const std::string& name)
{
    Pose pose;
    if (poseSample(name, pose.x, pose.y, pose.z)) {
        pose.active = true;
        g_pose = pose;
    }
}
} // namespace

// Walks the arguments once; a repeated one overrides the earlier. On false, options keeps whatever
// was read before the bad argument.
bool parseShellOptions(int argc, char** argv, ShellOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it: for "--frames 120" the loop's own ++i then
        // lands after 120. The value is taken as it is, even if it begins with dashes.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--fixed-clock") {
            options.fixedClock = true;
        } else if (arg == "--script") {
            const char* v = value("--script");
            if (!v)
                return false;
            options.scriptPath = v;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v)
                return false;
            char* end = nullptr;
            long frames = std::strtol(v, &end, 10);
            if (*end || frames < 0) {
                error = "--frames needs a whole number";
                return false;
            }
            options.frames = static_cast<int>(frames);
        } else if (arg == "--showcase") {
            const char* v = value("--showcase");
            if (!v)
                return false;
            if (std::string(v) != "ui" && std::string(v) != "result"
                && std::string(v) != "detail") {
                error = "--showcase knows only \"ui\", \"result\" and \"detail\"";
                return false;
            }
            options.showcase = v;
        } else if (arg == "--size") {
            const char* v = value("--size");
            if (!v)
                return false;
            int width = 0, height = 0;
            char tail = 0;
            // The extra %c catches trailing text: "1136x640" fills two fields and passes,
            // "1136x640p" fills three and "1136" only one, so both fail.
            if (std::sscanf(v, "%dx%d%c", &width, &height, &tail) != 2 || width < 64 || height < 64) {
                error = "--size needs WIDTHxHEIGHT in pixels (at least 64x64)";
                return false;
            }
            options.width = width;
            options.height = height;
        } else if (arg == "--screenshots") {
            const char* v = value("--screenshots");
            if (!v)
                return false;
            options.screenshotDir = v;
        } else {
            error = "unknown argument " + arg
                + " (use --headless, --script FILE, --frames N, --fixed-clock, --screenshots DIR, --size WxH, --showcase ui|result|detail)";
            return false;
        }
    }
    return true;
}

AppShell::AppShell(ShellOptions options) : m_options(std::move(options)) {}

// Without a view there is nothing to undo. Otherwise the message box goes while the view still
// exists, and the director lets go of the view before it is ended. The release pairs with the
// retain in open().
AppShell::~AppShell()
{
    m_messageBox.reset();
    if (m_view) {
        engine::attachViewToDirector(nullptr);
        m_view->end();
        m_view->release();
    }
}

void AppShell::setBackgroundCallbacks(std::function<void()> background, std::function<void()> foreground)
{
    m_background = std::move(background);
    m_foreground = std::move(foreground);
}

// The script is parsed before the view is made, so a bad script never opens a window. Each failure
// prints its own message and returns before the start callback runs.
bool AppShell::open()
{
    catchStopSignals();
    // Progress lines reach a log or a pipe as they happen, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (m_options.scriptPath.empty() && !m_options.scriptText.empty()) {
        std::istringstream in(m_options.scriptText);
        std::string error;
        // checkExpectation() prefixes its messages with scriptPath, so the built-in script's name
        // takes the place of a path.
        m_options.scriptPath = m_options.scriptName;
        if (!parseInputScript(in, m_script, error)) {
            std::fprintf(stderr, "%s: %s\n", m_options.scriptName.c_str(), error.c_str());
            return false;
        }
    } else if (!m_options.scriptPath.empty()) {
        std::ifstream in(m_options.scriptPath);
        if (!in) {
            std::fprintf(stderr, "cannot read the script %s\n", m_options.scriptPath.c_str());
            return false;
        }
        std::string error;
        if (!parseInputScript(in, m_script, error)) {
            std::fprintf(stderr, "%s: %s\n", m_options.scriptPath.c_str(), error.c_str());
            return false;
        }
    }
    auto mode = m_options.headless ? engine::GLView::Mode::Headless : engine::GLView::Mode::Auto;
    m_view = engine::GLView::create(mode, {static_cast<float>(m_options.width), static_cast<float>(m_options.height)},
                                    "翻翻猜猜");
    if (!m_view) {
        std::fprintf(stderr, "no OpenGL ES 2.0 context could be made\n");
        return false;
    }
    m_view->retain();
    engine::attachViewToDirector(m_view);
    // Headless runs log message boxes; a window draws them.
    if (!m_view->isHeadless())
        m_messageBox = std::make_unique<MessageBoxOverlay>();
    std::printf("view: %s, %.0f x %.0f\n", m_view->getBackendName(), m_view->getFrameSize().width,
                m_view->getFrameSize().height);
    m_view->setEventCallback([this](const engine::WindowEvent& event) {
        using Type = engine::WindowEvent::Type;
        using Key = engine::WindowEvent::Key;
        constexpr auto kLeft = engine::WindowEvent::MouseButton::Left;
        // Turns window pixels, counted from the top left, into design points counted from the
        // bottom left, leaving out the view port's margin. With a frame 640 pixels high, no margin
        // and a scale of 1, a click at (10, 600) becomes (10, 40).
        auto toDesign = [this](int px, int py) {
            const engine::Rect& port = m_view->getViewPortRect();
            float x = (px - port.origin.x) / m_view->getScaleX();
            float y = (m_view->getFrameSize().height - py - port.origin.y) / m_view->getScaleY();
            return engine::Point(x, y);
        };
        // An open message box takes every click, as a phone's dialog does;
        // a focused edit box takes typed text and its keys.
        if (m_messageBox && m_messageBox->isShowing() && event.type == Type::MouseDown) {
            // Other buttons are swallowed too. As m_mouseDown is not set here, the release after
            // this click injects no touch end either.
            if (event.button == kLeft)
                m_messageBox->click(toDesign(event.x, event.y));
            return;
        }
        if (engine::EditBox::handleWindowEvent(event))
            return;
        switch (event.type) {
        case Type::Quit:
            m_quit = true;
            break;
        case Type::MouseDown:
            // The left button plays finger 0. m_mouseDown lets moves and releases through only
            // after a press that reached the engine.
            if (event.button == kLeft) {
                auto p = toDesign(event.x, event.y);
                engine::input::injectTouchBegan(0, p.x, p.y);
                m_mouseDown = true;
            }
            break;
        case Type::MouseMove:
            if (m_mouseDown) {
                auto p = toDesign(event.x, event.y);
                engine::input::injectTouchMoved(0, p.x, p.y);
            }
            break;
        case Type::MouseUp:
            if (event.button == kLeft && m_mouseDown) {
                auto p = toDesign(event.x, event.y);
                engine::input::injectTouchEnded(0, p.x, p.y);
                m_mouseDown = false;
            }
            break;
        case Type::KeyDown:
            // A held key repeats; acting on the first press alone keeps one long Escape from going
            // back several times.
            if (event.repeat)
                break;
            switch (event.key) {
            case Key::Escape: engine::input::injectBackKey(); break;
            case Key::F: setPose("forehead"); break;
            case Key::Down: setPose("down"); break;
            case Key::Up: setPose("up"); break;
            case Key::F12: m_pendingScreenshots.push_back("screenshot-" + std::to_string(m_frame) + ".png"); break;
            default: break;
            }
            break;
        case Type::KeyUp:
            // Letting go of a tilt brings the phone back to the forehead.
            if (event.key == Key::Down || event.key == Key::Up)
                setPose("forehead");
            break;
        case Type::FocusLost:
            if (m_background)
                m_background();
            break;
        case Type::FocusGained:
            if (m_foreground)
                m_foreground();
            break;
        default:
            break;
        }
    });
    if (m_start)
        m_start(static_cast<int>(m_view->getFrameSize().width), static_cast<int>(m_view->getFrameSize().height));
    return true;
}

std::string AppShell::screenshotPath(const std::string& name) const
{
    if (!name.empty() && name[0] == '/')
        return name;
    std::string dir = m_options.screenshotDir.empty() ? engine::FileUtils::dataRoot() + "screenshots/"
                                                      : m_options.screenshotDir + "/";
    return dir + name;
}

// Reads the frame buffer, so it has to run after the drawing and before the swap, while the back
// buffer still holds the picture. With no view or no pixels it returns false without printing.
bool AppShell::saveScreenshot(const std::string& path)
{
    std::vector<unsigned char> rgba;
    if (!m_view || !m_view->readPixels(rgba))
        return false;
    auto size = m_view->getFrameSize();
    engine::RefPtr<engine::Image> image(
        engine::Image::createWithRawData(rgba.data(), static_cast<int>(size.width), static_cast<int>(size.height), false));
    std::error_code ec;
    // An error here is left to show up when the file is saved. A bare file name has an empty
    // parent path, and passing ec keeps that from throwing.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    bool saved = image && image->saveToFile(path, false);
    std::printf("screenshot %s: %s\n", saved ? "saved" : "FAILED", path.c_str());
    return saved;
}

// Carries out a command at once or leaves it for later: screenshots are queued for the end of
// frame(), and waits become a count that runScriptCommands() works off.
void AppShell::execute(const ScriptCommand& command)
{
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
    case Kind::TouchDown:
        std::printf("touch down %d at (%.0f, %.0f)\n", command.touchId, command.x, command.y);
        engine::input::injectTouchBegan(command.touchId, command.x, command.y);
        break;
    case Kind::TouchMove:
        engine::input::injectTouchMoved(command.touchId, command.x, command.y);
        break;
    case Kind::TouchUp:
        std::printf("touch up %d at (%.0f, %.0f), taken by: %s\n", command.touchId, command.x, command.y,
                    touchClaimants(command.touchId).c_str());
        engine::input::injectTouchEnded(command.touchId, command.x, command.y);
        break;
    case Kind::Tap:
        std::printf("tap at (%.0f, %.0f)\n", command.x, command.y);
        engine::input::injectTouchBegan(command.touchId, command.x, command.y);
        m_waitFrames = 1; // the release comes a frame later, as a finger does
        // m_next already points past the tap, so the release becomes the very next command, with
        // the tap's own line and id. The insertion may reallocate m_script and leave command
        // dangling: the new entry is built before that, and nothing may read command afterwards.
        m_script.insert(m_script.begin() + static_cast<std::ptrdiff_t>(m_next),
                        ScriptCommand{ScriptCommand::Kind::TouchUp, command.x, command.y, 0, command.touchId, 0, {}, command.line, {}});
        break;
    case Kind::Back:
        std::printf("back key\n");
        engine::input::injectBackKey();
        break;
    case Kind::Accelerate:
        // The sample becomes the standing pose, injected every frame until another pose, accel
        // command or tilt key replaces it.
        g_pose = Pose{true, command.x, command.y, command.z};
        break;
    case Kind::Pose:
        std::printf("pose %s\n", command.text.c_str());
        setPose(command.text);
        break;
    case Kind::Wait:
        m_waitFrames = command.frames;
        break;
    case Kind::Screenshot:
        m_pendingScreenshots.push_back(command.text);
        break;
    case Kind::Background:
        std::printf("to the background\n");
        if (m_background)
            m_background();
        break;
    case Kind::Foreground:
        std::printf("back to the foreground\n");
        if (m_foreground)
            m_foreground();
        break;
    case Kind::Log:
        std::printf("# %s\n", command.text.c_str());
        break;
    case Kind::Alert:
        std::printf("dialog answered %s\n", command.text.c_str());
        // Tries the drawn box first, then the engine's open question, then the callback. Only the
        // first that applies gets the answer, so a wrong button name on an open box is reported
        // and not passed on. Headless runs have no m_messageBox and start at the second.
        if (m_messageBox && m_messageBox->isShowing()) {
            if (!m_messageBox->answer(command.text))
                std::printf("the open dialog has no button %s\n", command.text.c_str());
        } else if (engine::hasOpenQuestion()) {
            if (!engine::answerMessageBox(command.text))
                std::printf("the open dialog has no button %s\n", command.text.c_str());
        } else if (m_answerAlert) {
            m_answerAlert(command.text);
        }
        break;
    case Kind::ContextLost:
        std::printf("rendering context recreated\n");
        if (m_view->recreateContext() && m_contextRecreated)
            m_contextRecreated();
        break;
    case Kind::Quit:
        // Stops the script at once, but frame() still draws and saves this frame before run() sees
        // the flag.
        m_quit = true;
        break;
    case Kind::Expect:
    case Kind::ExpectNot:
        checkExpectation(command);
        break;
    case Kind::Tree:
        std::printf("%s", describeRunningScene().c_str());
        break;
    }
}

// Stops at the first name that breaks the rule. With only Menu visible, "expect Menu Shop" passes
// Menu and fails on Shop, while "expect-not Menu Shop" fails on Menu. The check comes before this
// frame's drawing, so it sees the scene as the previous frame and this frame's earlier commands
// left it.
void AppShell::checkExpectation(const ScriptCommand& command)
{
    bool wanted = command.kind == ScriptCommand::Kind::Expect;
    for (const auto& name : command.names) {
        if (sceneHoldsVisible(name) == wanted)
            continue;
        std::fprintf(stderr, "%s:%d: expected %s%s on screen; the running scene shows:\n%s",
                     m_options.scriptPath.c_str(), command.line, wanted ? "" : "no ", name.c_str(),
                     describeRunningScene().c_str());
        m_failed = true;
        m_quit = true;
        return;
    }
    std::printf("line %d: %s%s on screen\n", command.line, wanted ? "" : "none of ", [&] {
        std::string joined;
        for (const auto& name : command.names)
            joined += (joined.empty() ? "" : " ") + name;
        return joined;
    }().c_str());
}

// Runs the commands due this frame, up to a wait, a tap, a screenshot or a quit. The frame that
// meets a wait counts as its first: "wait 3" in frame 10 is cut to 2 at the end, frames 11 and 12
// take it to 0, and the next command runs in frame 13. "wait 0" does not break off at all.
void AppShell::runScriptCommands()
{
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return;
    }
    while (m_next < m_script.size() && m_waitFrames == 0 && !m_quit) {
        // The shot shows this frame as the commands before it left it.
        const bool shot = m_script[m_next].kind == ScriptCommand::Kind::Screenshot;
        execute(m_script[m_next++]);
        if (shot)
            break;
    }
    if (m_waitFrames > 0)
        --m_waitFrames;
}

// Input and the script come before the director so that this frame can act on them. The overlay
// and the message box go on top of the scene, and screenshots are read once all of that is drawn
// but before the swap.
void AppShell::frame()
{
    m_view->pollEvents();
    runScriptCommands();
    if (g_pose.active)
        engine::input::injectAcceleration(g_pose.x, g_pose.y, g_pose.z);
    if (m_frameHook)
        m_frameHook();

    auto* director = engine::Director::getInstance();
    // In the background the phone's Java side still answers (a share comes
    // back, then the foreground): only the drawing waits.
    if (!director->isAnimating())
        engine::HostEventQueue::shared().drain();
    else if (m_options.fixedClock)
        director->drawFrame(kFrame);
    else
        director->mainLoop();

    if (m_overlay)
        m_overlay(m_options.fixedClock ? kFrame : director->getDeltaTime());
    if (m_messageBox)
        m_messageBox->draw();
    for (const auto& name : m_pendingScreenshots)
        saveScreenshot(screenshotPath(name));
    m_pendingScreenshots.clear();
    m_view->swapBuffers();
    ++m_frame;
}

int AppShell::run()
{
    auto* director = engine::Director::getInstance();
    // A script of nothing but comments parses to no commands, so it does not end the run by
    // itself.
    bool scripted = !m_script.empty();
    auto next = std::chrono::steady_clock::now();
    while (!m_quit && !director->isQuitRequested()) {
        if (g_stopSignal) {
            std::printf("signal %d: quitting\n", static_cast<int>(g_stopSignal));
            break;
        }
        // With a frame limit the script's end does not stop the run: "--frames 120" with a
        // ten-frame script still gives 120 frames, and "--frames 0" gives none.
        if (m_options.frames >= 0 && m_frame >= m_options.frames)
            break;
        if (scripted && m_next >= m_script.size() && m_waitFrames == 0 && m_options.frames < 0)
            break;
        frame();
        // A headless run under the fixed clock needs no pacing and goes as fast as it can draw.
        // The others aim at a series of fixed deadlines, so the error of one sleep is not added to
        // the next.
        if (!m_view->isHeadless() || !m_options.fixedClock) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
            // After a 100 ms frame about five quick frames run without sleeping to get back on
            // schedule; a 400 ms frame is over the limit, so the schedule starts anew from now.
            if (std::chrono::steady_clock::now() - next > std::chrono::milliseconds(250))
                next = std::chrono::steady_clock::now(); // fell behind: do not race to catch up
        }
    }
    std::printf("ran %d frames\n", m_frame);
    return m_failed ? 3 : 0;
}

} // namespace app
