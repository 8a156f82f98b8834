/*
 * Checks the device helpers, which put a question to the Java side and turn its text reply into a
 * string, number or yes/no, and then the file and message helpers, which run without the fake.
 * Replies are stubbed per command with answerInvoke, and m_fake.reset() drops them to show what
 * happens when Java does not answer. Some results are heap memory that the caller must free.
 */
#include "bridge_support.h"

#include "framework/QMFunctions.h"

#include "engine/platform/MessageBox.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using bridgetest::BridgeTest;

namespace {
using DeviceTest = BridgeTest;
}

TEST_F(DeviceTest, RepliesOfTheJavaSide)
{
    // One command serves several questions, told apart by its argument; any other argument gets
    // empty text.
    m_fake.answerInvoke("GetSystemInfo", [](const std::string& what) {
        return what == "device_id" ? std::string("abc123") : what == "version_name" ? std::string("3.2.0") : "";
    });
    char* id = QMGetDeviceIDLegally();
    EXPECT_STREQ(id, "android_abc123");
    // The id is a heap block built by adding "android_" to the reply, and it belongs to the
    // caller.
    std::free(id);
    EXPECT_STREQ(QMGetCurrentVersion(), "3.2.0");

    m_fake.answerInvoke("GetSystemBootTime", "98765");
    EXPECT_EQ(QMGetSystemUpTime(), 98765);
    m_fake.answerInvoke("OpenApp", "1");
    EXPECT_TRUE(QMOpenApp("com.example", "go###now"));
    EXPECT_EQ(m_fake.invokes("OpenApp"), std::vector<std::string>{"com.example###go＃＃＃now"});
}

TEST_F(DeviceTest, YesNoQuestionsNeedExactlyOne)
{
    struct Case {
        const char* reply;
        bool yes;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"true", false}, Case{"", false}}) {
        m_fake.answerInvoke("IsUsingWifi", c.reply);
        m_fake.answerInvoke("IsNetworkAvailable", c.reply);
        EXPECT_EQ(QMIsUsingWifi(), c.yes) << c.reply;
        EXPECT_EQ(QMIsNetworkAvailable(), c.yes) << c.reply;
    }
    // With the stubs gone the reply is empty text, which counts as no.
    m_fake.reset();
    EXPECT_FALSE(QMIsUsingWifi()) << "missing method";
}

TEST_F(DeviceTest, Md5ComesFromTheJavaSideOrIsMadeHere)
{
    // A reply from Java is returned as it is, even when it is no digest. Without one, the digest
    // is computed locally, and the value below is the standard MD5 of "abc".
    m_fake.answerInvoke("md5", "fromjava");
    EXPECT_STREQ(QMMd5("abc"), "fromjava");
    EXPECT_EQ(m_fake.invokes("md5"), std::vector<std::string>{"abc"});
    m_fake.reset();
    EXPECT_STREQ(QMMd5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(DeviceTest, UrlsAndDirectories)
{
    QMOpenUrl("http://example.org/a", true);
    QMOpenUrl("http://example.org/b");
    // The URL opened with the true flag must not show up among the OpenUrl calls.
    EXPECT_EQ(m_fake.invokes("OpenUrl"), std::vector<std::string>{"http://example.org/b"});

    EXPECT_TRUE(QMPathCreate("/data/files/VideoTime"));
    EXPECT_EQ(m_fake.invokes("MKDir"), std::vector<std::string>{"/data/files/VideoTime"});
}

TEST(FunctionsFileTest, WriteReadAndExistence)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TQ_BINARY_DIR) / "functions_file_test";
    // Removes what an interrupted run may have left, since the first check needs the file to be
    // absent.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string file = (dir / "data.bin").string();

    EXPECT_FALSE(QMPathExists(file.c_str()));
    EXPECT_TRUE(QMPathExists(dir.string().c_str())) << "a directory counts";
    ASSERT_TRUE(QMFileWrite(file.c_str(), "hello", 5));
    EXPECT_TRUE(QMPathExists(file.c_str()));

    std::size_t size = 0;
    unsigned char* bytes = QMFileRead(file.c_str(), &size);
    ASSERT_NE(bytes, nullptr);
    // The bytes are read by length, with no reliance on a terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "hello");
    std::free(bytes);

    EXPECT_EQ(QMFileRead((dir / "missing").string().c_str(), &size), nullptr);
    // size still held 5 from the successful read, so a failed read has to set it to zero itself.
    EXPECT_EQ(size, 0u);
    // Writing does not create missing parent directories; it fails.
    EXPECT_FALSE(QMFileWrite((dir / "no/such/dir/x").string().c_str(), "x", 1));
    fs::remove_all(dir);
}

TEST(FunctionsMessageTest, AssertionShowsAMessageAndCarriesOn)
{
    // The history is shared by the whole program. A true condition adds nothing to it, which
    // leaves two entries from the three calls below.
    engine::clearMessageBoxHistory();
    QMAssert(true, "fine");
    QMAssert(false, "broken");
    QMMessageBox("标题", "正文");
    const auto& history = engine::getMessageBoxHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].text, "broken");
    EXPECT_EQ(history[0].title, "出错了，请截屏");
    EXPECT_EQ(history[1].text, "正文");
    EXPECT_EQ(history[1].title, "标题");
    engine::clearMessageBoxHistory();
}
