// The game's executable: a window when a display is present, otherwise a
// headless session driven by an input script.
#include "app/AppShell.h"

#include <cstdio>

int main(int argc, char** argv)
{
    app::ShellOptions options;
    std::string error;
    if (!app::parseShellOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (options.headless)
        options.fixedClock = options.fixedClock || !options.scriptPath.empty();
    app::AppShell shell(options);
    if (!shell.open())
        return 1;
    return shell.run();
}
