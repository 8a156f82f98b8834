/*
 * Sets up a headless demo by pointing the process at a new data folder and filling the options
 * with a built-in script, then reports what the run left behind. prepareDemo() has to come before
 * AppShell::open(), which reads the script text, and reportDemo() after the run.
 */
#include "app/DemoRun.h"

#include "app/AppShell.h"

#include "engine/platform/FileUtils.h"
#include "video/VideoManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace app {

bool prepareDemo(ShellOptions& options)
{
    // A script, a frame limit or a showcase means the user asked for something else. Both ways of
    // returning false leave options unchanged.
    if (!options.headless || !options.scriptPath.empty() || options.frames >= 0 || !options.showcase.empty())
        return false;
    namespace fs = std::filesystem;
    const std::string usual = engine::FileUtils::dataRoot();
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string root = usual + "demo/" + stamp;
    std::error_code ec;
    // Two runs within one second share a stamp, so the second gets "-2" and the third "-3".
    for (int n = 2; fs::exists(root, ec); ++n)
        root = usual + "demo/" + stamp + "-" + std::to_string(n);
    fs::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "demo: cannot make %s: %s\n", root.c_str(), ec.message().c_str());
        return false;
    }
    // The usual settings (servers, camera) hold for the demo too.
    if (fs::exists(usual + "settings.json", ec))
        fs::copy_file(usual + "settings.json", root + "/settings.json", ec);
    setenv("TUMBLEQUIZ_HOME", root.c_str(), 1);
    options.scriptText = demoScript();
    options.scriptName = "(demo)";
    options.fixedClock = true;
    if (options.screenshotDir.empty())
        options.screenshotDir = root + "/screenshots";
    std::printf("No display and no script: playing the demo in %s\n", root.c_str());
    // stdout becomes line-buffered only in open(), so this line is pushed out by hand.
    std::fflush(stdout);
    return true;
}

void reportDemo(const ShellOptions& options)
{
    std::printf("demo: screenshots are in %s\n", options.screenshotDir.c_str());
    const std::string recording = VideoManager::sdcardPath("tumblequiz.mp4");
    std::error_code ec;
    if (std::filesystem::exists(recording, ec))
        std::printf("demo: the round's recording is %s\n", recording.c_str());
    else
        std::printf("demo: the round left no recording (%s)\n", recording.c_str());
}

} // namespace app
