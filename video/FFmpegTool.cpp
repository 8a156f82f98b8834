/*
 * Runs the ffmpeg program as a child process and returns its exit code. ffmpeg_function checks and
 * copies the arguments, then spawnAndWait starts the tool and blocks until it ends. One mutex is
 * held throughout, so runs started from several threads follow one another.
 */
#include "video/FFmpegTool.h"

#include "engine/platform/Log.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kToolProgram = "ffmpeg";
constexpr int kCannotStart = 127;
// Also the result when waiting for the tool fails.
constexpr int kEndedBySignal = 255;

std::mutex& toolMutex()
{
    static std::mutex mutex;
    return mutex;
}

int spawnAndWait(char* const* arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With an empty standard input the tool cannot wait for, or take, keys typed at the game's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    // The tool installs its own signal handlers; it must not inherit the
    // game's blocked or ignored signals.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int number : {SIGINT, SIGQUIT, SIGTERM, SIGXCPU, SIGPIPE, SIGHUP})
        sigaddset(&defaults, number);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags posix_spawn ignores the signal mask and the default set prepared above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // The program is searched for on PATH. The error comes back as the return value, not in errno.
    const int error = posix_spawnp(&pid, kToolProgram, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        engine::log("ffmpeg: cannot start %s: %s", kToolProgram, std::strerror(error));
        return kCannotStart;
    }

    int status = 0;
    // A signal can interrupt the wait while the tool still runs, so EINTR means waiting again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            engine::log("ffmpeg: lost the tool: %s", std::strerror(errno));
            return kEndedBySignal;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return kEndedBySignal;
}

} // namespace

int ffmpeg_function(char** argv, int argc)
{
    std::lock_guard<std::mutex> lock(toolMutex());
    if (!argv || argc < 1)
        return 1;
    // The child needs a list ended by null, which argv with its separate count need not have. Only
    // the pointers are copied, so the caller's strings must last until the tool has ended.
    std::vector<char*> arguments;
    arguments.reserve(static_cast<std::size_t>(argc) + 1);
    for (int i = 0; i < argc; ++i) {
        if (!argv[i])
            return 1;
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    return spawnAndWait(arguments.data());
}
