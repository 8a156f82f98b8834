#include "FuzzSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "host/FakeHost.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace fuzzsupport {

namespace fs = std::filesystem;

namespace {

struct Environment {
    std::string root;
    host::FakeHost* host = nullptr;

    Environment()
    {
        // In memory where there is a tmpfs: every save syncs its file and
        // folder, which on a disk would spend most of each run.
        std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/tq_fuzz_XXXXXX" : "/tmp/tq_fuzz_XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        root = pattern + "/";
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(instance().root, ec);
        });
        // Settings are read from the real resources and then never from the
        // data root, which the targets fill with hostile files.
        engine::Settings::shared();
        setenv("TUMBLEQUIZ_HOME", root.c_str(), 1);
        setenv("TZ", "UTC0", 1);
        engine::FileUtils::getInstance()->setWritablePath(root + "files/");
        host = new host::FakeHost(); // lives for the process
        host->answerInvoke("GetSystemInfo", [](const std::string& what) {
            if (what == "device_id")
                return std::string("fuzz-device");
            if (what == "version_name")
                return std::string("3.2.0");
            return std::string();
        });
    }

    static Environment& instance()
    {
        static Environment* environment = new Environment();
        return *environment;
    }
};

} // namespace

const std::string& root() { return Environment::instance().root; }

std::string freshWritable()
{
    Environment& environment = Environment::instance();
    environment.host->clearCalls();
    const std::string writable = environment.root + "files/";
    std::error_code ec;
    fs::remove_all(writable, ec);
    fs::create_directories(writable, ec);
    engine::UserDefault::purgeSharedUserDefault();
    return writable;
}

std::string text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Some targets write hundreds of files an input: a stream's buffer and a
// walk up the folders for each one cost more than the write itself.
void writeBytes(const std::string& path, const std::string& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT) {
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (fd < 0)
        return;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string dataFileKeyText() { return engine::Settings::shared().getString("dataFileKeyText"); }

} // namespace fuzzsupport

// The engine's log would spend most of each run; the environment is made
// before the first input so that every input sees the same one.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::setLogSink([](const std::string&) {});
    fuzzsupport::root();
    return 0;
}
