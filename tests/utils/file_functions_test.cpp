/*
 * Exercises the file helpers, the tree walk, the path helpers and the tagged logger against a real
 * file system. Fixture tests get a fresh temporary directory, plant files with plain streams
 * rather than the helpers under test, call one helper, and then check its result, the disk and
 * often the exact text on stderr. Replacement of a file is checked for the utility writer and the
 * engine writer alike, through one parameterized test. Stdout or stderr is captured around the
 * calls that print, and a capture has to be ended before the next begins, since gtest allows just
 * one per stream.
 */
#include "utils/FileFunctions.h"

#include "engine/platform/FileUtils.h"
#include "utils/Nftw.h"
#include "utils/RVLog.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own directory, so fixed names such as "f" or "save.qjs" cannot collide
// between tests or parallel runs.
class FileFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string ending in them. m_root is set only after success; otherwise it stays empty.
        std::string pattern = fs::temp_directory_path() / "tq_utils_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    std::string path(const std::string& name) const { return m_root + "/" + name; }

    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // caller's next line. Existing content is truncated, and NUL bytes are written because the
    // string's size counts.
    static void put(const std::string& file, const std::string& content)
    {
        std::ofstream(file, std::ios::binary) << content;
    }
    // Returns the raw bytes. A file that cannot be opened also gives an empty string.
    static std::string get(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_root;
};

} // namespace

TEST_F(FileFunctions, ReadsWholeFilesWithNulBytes)
{
    // The explicit length 5 keeps a, NUL, b, NUL and 0xff. Without it the string would end at the
    // first NUL and hold just "a".
    const std::string content("a\0b\0\xff", 5);
    put(path("data"), content);

    std::string text;
    EXPECT_TRUE(utils::readFile(path("data"), "rb", text));
    EXPECT_EQ(text, content);

    std::vector<unsigned char> bytes(100, 7); // shrunk to the file
    EXPECT_TRUE(utils::readFile(path("data"), "rb", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);

    put(path("empty"), "");
    // The old text has to be replaced even when there is nothing to read, so a reader that returns
    // early on size 0 would fail here.
    text = "stale";
    EXPECT_TRUE(utils::readFile(path("empty"), "r", text));
    EXPECT_EQ(text, "");
}

TEST_F(FileFunctions, ReadFailuresAreReportedOnStderr)
{
    std::string text;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(utils::readFile(path("missing"), "rb", text));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Get data from file(" + path("missing") + ") failed!\n");

    // A directory opens but holds no data to read.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(utils::readFile(m_root, "r", text));
    // The text is dropped unchecked; the call is needed to end the capture.
    testing::internal::GetCapturedStderr();
}

TEST_F(FileFunctions, WriteReplacesTheFileWholeThroughARename)
{
    const std::string file = path("save.qjs");
    put(file, "old contents");
    // A second name for the old file: an in-place overwrite would show here.
    ASSERT_EQ(::link(file.c_str(), path("old-link").c_str()), 0);

    // Length 8 counts the NUL between "new" and "data", so a writer that measured with strlen
    // would store 3 bytes.
    EXPECT_TRUE(utils::writeFile(file, "w", std::string("new\0data", 8)));
    EXPECT_EQ(get(file), std::string("new\0data", 8));
    // Both names pointed at one inode. A rename gives the first name a new inode and leaves the
    // old one, with its text, to the link.
    EXPECT_EQ(get(path("old-link")), "old contents");
    EXPECT_EQ(testsupport::temporariesOf(file), 0);
}

TEST_F(FileFunctions, FailedWriteKeepsTheOldFileAndSaysSo)
{
    const std::string file = path("save.qjs");
    put(file, "old contents");
    {
        // Room for the captured message, not for the new contents.
        testsupport::FileSizeLimit full(1024);
        testing::internal::CaptureStderr();
        // 8192 bytes against a limit of 1024 makes the write fail partway, after some data may
        // already be out. The old file survives only if that data went to another file.
        EXPECT_FALSE(utils::writeFile(file, "wb", std::string(8192, 'n')));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Write data to file(" + file + ") failed!\n");
    }
    EXPECT_EQ(get(file), "old contents");
    EXPECT_EQ(testsupport::temporariesOf(file), 0);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(utils::writeFile(path("no/such/dir/file"), "w", std::string("x")));
    testing::internal::GetCapturedStderr();
}

// Both whole-file writers of the program: the utility library's and the
// engine's (user defaults, pictures).
using Writer = bool (*)(const std::string&, const std::string&);
// Each entry pairs a test name suffix with a writer. The lambdas capture nothing, which is what
// lets them convert to the plain function pointer.
const std::pair<const char*, Writer> kWriters[] = {
    {"Utils", [](const std::string& file, const std::string& text) { return utils::writeFile(file, "wb", text); }},
    {"Engine",
     [](const std::string& file, const std::string& text) {
         return engine::FileUtils::getInstance()->writeFileAtomically(file, text.data(), text.size());
     }},
};

// Adds the writer parameter to the temporary directory fixture, so the same body runs once per
// entry of kWriters.
class ConcurrentWriters : public FileFunctions, public ::testing::WithParamInterface<std::pair<const char*, Writer>> {};

TEST_P(ConcurrentWriters, NeverShareATemporary)
{
    const Writer write = GetParam().second;
    const std::string file = path("save.qjs");
    // What another writer has half-written under the old fixed name.
    put(file + ".tmp", "another writer's half");
    ASSERT_TRUE(write(file, "mine"));
    EXPECT_EQ(get(file), "mine");
    EXPECT_EQ(get(file + ".tmp"), "another writer's half");
    // Removed so that the count at the end concerns only what the writers themselves leave behind.
    fs::remove(file + ".tmp");

    // Two threads replacing one file: every write succeeds and the file is
    // always one writer's whole text.
    const std::string texts[2] = {std::string(100000, 'a'), std::string(70000, 'b')};
    // Each thread touches only its own element, and the main thread reads them after the joins, so
    // no lock is needed.
    bool failed[2] = {false, false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        // t is captured by value because the loop changes it while the thread runs; the rest
        // outlives the threads and is taken by reference.
        threads.emplace_back([&, t] {
            // The write stands left of the ||, so all 50 rounds run even after one has failed, and
            // a failure is never overwritten by a later success.
            for (int i = 0; i < 50; ++i)
                failed[t] = !write(file, texts[t]) || failed[t];
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(failed[0] || failed[1]);
    const std::string last = get(file);
    EXPECT_TRUE(last == texts[0] || last == texts[1]) << last.size() << " bytes";
    EXPECT_EQ(testsupport::temporariesOf(file), 0);
}

// The generator turns the pair's first member into the suffix, giving test names ending in /Utils
// and /Engine. gtest needs these to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Writers, ConcurrentWriters, ::testing::ValuesIn(kWriters),
                         [](const auto& testCase) { return std::string(testCase.param.first); });

TEST_F(FileFunctions, ShortWriteIsAFailure)
{
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    // Every write to /dev/full fails with ENOSPC once the buffer is flushed.
    testing::internal::CaptureStderr();
    // 100 bytes, or 1 in the append case, fit in a usual stdio buffer, so the error appears at the
    // flush or close and not in the write call.
    EXPECT_FALSE(utils::writeFile("/dev/full", "w", std::string(100, 'x')));
    EXPECT_FALSE(utils::writeFile("/dev/full", "a", std::string(1, 'x')));
    testing::internal::GetCapturedStderr();
}

TEST_F(FileFunctions, AppendModeAddsToTheFile)
{
    put(path("log"), "one ");
    EXPECT_TRUE(utils::writeFile(path("log"), "a", std::string("two")));
    EXPECT_EQ(get(path("log")), "one two");
}

TEST_F(FileFunctions, ExistenceSizeRemoveAndRename)
{
    put(path("f"), "12345");
    EXPECT_TRUE(utils::fileExistsAtPath(path("f")));
    EXPECT_EQ(utils::getFileSize(path("f")), 5);
    EXPECT_EQ(utils::getFileSize(path("missing")), -1);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(utils::fileExistsAtPath(path("missing")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "access file(" + path("missing") + ") failed.\n");

    // The steps depend on each other: f becomes g, g is removed, and then both the second remove
    // and the rename find no g. The rename message names the source, not the target h.
    EXPECT_TRUE(utils::renameFile(path("f"), path("g")));
    EXPECT_TRUE(utils::removeFile(path("g")));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(utils::removeFile(path("g")));
    EXPECT_FALSE(utils::renameFile(path("g"), path("h")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "can not remove file " + path("g") + ".\ncan not rename file " + path("g") + ".\n");
}

TEST_F(FileFunctions, CreateDirectoryIgnoresTheMaskAndAcceptsExisting)
{
    // A mask of 022 would cut 0777 down to 0755. It belongs to the whole process, so it is put
    // back right after the call.
    mode_t old = ::umask(022);
    EXPECT_TRUE(utils::createDirectory(path("d")));
    ::umask(old);
    struct stat status;
    ASSERT_EQ(::stat(path("d").c_str(), &status), 0);
    // st_mode also holds the file type, so only the permission bits are compared.
    EXPECT_EQ(status.st_mode & 0777, 0777u);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(utils::createDirectory(path("d")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    put(path("plain"), "x");
    // mkdir reports EEXIST for a plain file as it does for a directory, so the helper has to tell
    // the two apart. The next line shows that missing parents are not created.
    EXPECT_FALSE(utils::createDirectory(path("plain")));
    EXPECT_FALSE(utils::createDirectory(path("no/parent")));

    EXPECT_TRUE(utils::deleteDirectory(path("d")));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(utils::deleteDirectory(path("d")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "rmdir(" + path("d") + ") failed.\n");
}

TEST_F(FileFunctions, ListsDirectoryEntries)
{
    testing::internal::CaptureStderr();
    // An empty directory and a missing one both give an empty list; only the message on stderr
    // tells them apart. The entries "." and ".." must not be listed.
    EXPECT_TRUE(utils::getFilesAtPath(m_root).empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    put(path("a"), "");
    put(path("b"), "");
    fs::create_directory(path("c"));
    std::vector<std::string> names = utils::getFilesAtPath(m_root);
    // Directory order is up to the file system, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(utils::getFilesAtPath(path("missing")).empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "opendir(" + path("missing") + ") failed.\n");
}

TEST_F(FileFunctions, RmrfRemovesContentsBeforeDirectoriesAndTopLast)
{
    fs::create_directories(path("top/sub/deeper"));
    put(path("top/f1"), "1");
    put(path("top/sub/f2"), "2");
    put(path("top/sub/deeper/f3"), "3");

    // The same walk rmrf makes, recorded.
    std::vector<std::string> order;
    auto record = [&](const char* p, const struct stat*, int type, utils::NftwInfo*) {
        // Cuts the root and its slash, and marks directories reported after their contents with a
        // trailing slash: root/top/sub is recorded as "top/sub/".
        order.push_back(std::string(p).substr(m_root.size() + 1) + (type == utils::kNftwDP ? "/" : ""));
        return 0;
    };
    ASSERT_EQ(utils::nftw(path("top").c_str(), record, 64, utils::kNftwDepth | utils::kNftwPhys), 0);
    auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    // Three directories and three files. Siblings may come in either order, so the checks below
    // compare only contents with their own directory.
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order.back(), "top/");
    EXPECT_LT(at("top/sub/deeper/f3"), at("top/sub/deeper/"));
    EXPECT_LT(at("top/sub/deeper/"), at("top/sub/"));
    EXPECT_LT(at("top/sub/f2"), at("top/sub/"));

    EXPECT_EQ(utils::rmrf(path("top")), 0);
    EXPECT_FALSE(fs::exists(path("top")));
    EXPECT_TRUE(fs::exists(m_root));
}

TEST_F(FileFunctions, NftwKindsLevelsAndStops)
{
    fs::create_directory(path("t"));
    put(path("t/file"), "x");
    fs::create_symlink("file", path("t/link"));
    fs::create_symlink("nowhere", path("t/dangling"));

    struct Seen {
        int type;
        int level;
        std::string name;
    };
    std::vector<Seen> seen;
    auto record = [&](const char* p, const struct stat*, int type, utils::NftwInfo* info) {
        // base is the offset of the last path component, so p + base gives "file" for a path
        // ending in t/file.
        seen.push_back({type, info->level, p + info->base});
        return 0;
    };
    // Returns the type of the first entry with that name, or -1 if the walk did not report it.
    auto typeOf = [&](const std::string& name) {
        for (const Seen& s : seen)
            if (s.name == name)
                return s.type;
        return -1;
    };

    ASSERT_EQ(utils::nftw(path("t").c_str(), record, 4, utils::kNftwPhys), 0);
    EXPECT_EQ(seen.front().type, utils::kNftwD); // before its contents
    EXPECT_EQ(seen.front().level, 0);
    EXPECT_EQ(typeOf("file"), utils::kNftwF);
    EXPECT_EQ(typeOf("link"), utils::kNftwSL);
    EXPECT_EQ(typeOf("dangling"), utils::kNftwSL);

    // Needed because typeOf takes the first match and would otherwise return the types of the
    // previous walk.
    seen.clear();
    ASSERT_EQ(utils::nftw(path("t").c_str(), record, 4, 0), 0); // following links
    EXPECT_EQ(typeOf("link"), utils::kNftwF);
    EXPECT_EQ(typeOf("dangling"), utils::kNftwSLN);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.level, s.name == "t" ? 0 : 1) << s.name;
    }

    int calls = 0;
    // A nonzero result ends the walk and becomes its return value. Left alone, the walk would make
    // four calls: t and its three entries.
    auto stop = [&](const char*, const struct stat*, int, utils::NftwInfo*) { return ++calls == 2 ? 42 : 0; };
    EXPECT_EQ(utils::nftw(path("t").c_str(), stop, 4, utils::kNftwPhys), 42);
    EXPECT_EQ(calls, 2);
}

TEST_F(FileFunctions, NftwRejectsBadCountsAndCycles)
{
    auto none = [](const char*, const struct stat*, int, utils::NftwInfo*) { return 0; };
    // The accepted range is 1 to 256; these values lie just outside it or below zero.
    for (int count : {0, 257, -1}) {
        errno = 0;
        EXPECT_EQ(utils::nftw(m_root.c_str(), none, count, 0), -1) << count;
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(utils::nftw(m_root.c_str(), none, 1, 0), 0);
    EXPECT_EQ(utils::nftw(m_root.c_str(), none, 256, 0), 0);

    fs::create_directory(path("loop"));
    // Following this link leads from loop to its parent and from there into loop again. The flags
    // are 0 below, so links are followed.
    fs::create_directory_symlink("..", path("loop/back"));
    errno = 0;
    EXPECT_EQ(utils::nftw(path("loop").c_str(), none, 8, 0), -1);
    EXPECT_EQ(errno, ELOOP);
}

TEST(UtilsPaths, CheckPathAndWorkingDirectory)
{
    struct Case {
        std::string in, out;
    };
    // An empty path has to stay empty, because adding a slash would turn it into the root
    // directory.
    for (const Case& c : {Case{"", ""}, Case{"a", "a/"}, Case{"a/", "a/"}, Case{"/", "/"}}) {
        std::string p = c.in;
        utils::checkPath(p);
        EXPECT_EQ(p, c.out) << c.in;
    }
    EXPECT_EQ(utils::getCurrentWorkingDirectory(), fs::current_path().string());
}

TEST(UtilsRVLog, PrintsATaggedLineOnStdout)
{
    testing::internal::CaptureStdout();
    utils::RVLog("%s=%d", "pills", 10);
    utils::RVLog("%s", std::string(20000, 'x').c_str());
    std::string out = testing::internal::GetCapturedStdout();
    // The message is cut from 20000 to 16384 characters, yet the newline still follows it.
    std::string expected = "[RVLog]: pills=10\n[RVLog]: " + std::string(16384, 'x') + "\n";
    EXPECT_EQ(out, expected);
}
