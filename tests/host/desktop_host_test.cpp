/*
 * Drives DesktopHost through the shared JavaBridge and checks what it returns at once, what it
 * sends back later and what it writes to its outbox. The fixture empties the bridge and the event
 * queue, installs the host, then registers natives that only append to m_events, so one vector
 * shows the order of everything that comes back. Calls go in through invoke(), and frames() drains
 * the queue to deliver delayed answers. Bridge and queue are shared by the whole process, so the
 * order clear, install, register matters, and TearDown undoes it.
 */
#include "host/DesktopHost.h"
#include "host/JavaBridge.h"

#include "engine/platform/Director.h"
#include "engine/platform/HostEventQueue.h"
#include "engine/platform/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

using namespace host;

namespace {

const char* kInterface = "org/quarrymint/QMNativeInterface";
const char* kInvokeSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        JavaBridge::shared().clear();
        engine::HostEventQueue::shared().clear();
        // One outbox a process: CTest runs these cases side by side.
        m_outbox = std::filesystem::temp_directory_path() /
                   ("tq_desktop_outbox_" + std::to_string(getpid()) + ".jsonl");
        // The cases read the outbox from its first line, so a file left by an earlier process with
        // the same id would put an old entry there.
        std::filesystem::remove(m_outbox);
        // Looks the key up at call time, so a case can change m_settings after install(). count()
        // comes first because operator[] alone would insert an empty entry for an unknown key.
        m_host.setSettings([this](const std::string& key) { return m_settings.count(key) ? m_settings[key] : ""; });
        m_host.setOutboxPath(m_outbox.string());
        m_host.setAppEvents([this] { m_events.push_back("background"); }, [this] { m_events.push_back("foreground"); });
        m_host.install();
        JavaBridge::shared().registerNative(kInterface, "CallC", [this](const std::vector<Value>& args) {
            m_events.push_back("CallC " + args[0].toString() + " " + args[1].toString());
            return Value();
        });
        JavaBridge::shared().registerNative("com/pelmarigons/tumblequiz/wxapi/WXEntryActivity", "onCommShareSuccess",
                                            [this](const std::vector<Value>&) {
                                                m_events.push_back("onCommShareSuccess");
                                                return Value();
                                            });
        // The inner lambda copies the pointer, not the loop variable; it points to a string
        // literal and so stays valid after the loop.
        for (const char* method : {"onCommShareFail", "onCommShareCancel"})
            JavaBridge::shared().registerNative("com/pelmarigons/tumblequiz/wxapi/WXEntryActivity", method,
                                                [this, method](const std::vector<Value>&) {
                                                    m_events.push_back(method);
                                                    return Value();
                                                });
    }
    void TearDown() override
    {
        m_host.uninstall();
        JavaBridge::shared().clear();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove(m_outbox, ignored);
    }

    // Gives only the reply's text. A missing String method also reads as "", so an empty result
    // does not prove that the command was handled.
    std::string invoke(const std::string& command, const std::string& arguments = "")
    {
        return JavaBridge::shared()
            .callStatic(kInterface, "NativeInvoke", kInvokeSignature, {Value(command), Value(arguments), Value("Android")})
            .value.toString();
    }
    // One drain stands for one frame. A flow that takes several steps needs a larger n.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::HostEventQueue::shared().drain();
    }

    DesktopHost m_host;
    // The keys differ from what the program asks for: device_id is answered from deviceId, and the
    // online parameter switcher_3_2 from onlineParam.switcher_3_2.
    std::map<std::string, std::string> m_settings{{"deviceId", "desk-7"}, {"onlineParam.switcher_3_2", "on"}};
    std::vector<std::string> m_events;
    std::filesystem::path m_outbox;
};

} // namespace

TEST_F(DesktopHostTest, AnswersFromSettingsAtOnce)
{
    EXPECT_EQ(invoke("GetSystemInfo", "device_id"), "desk-7");
    EXPECT_EQ(invoke("IsUsingWifi"), "1");
    EXPECT_EQ(invoke("QMUmengGetConfigParam", "switcher_3_2"), "on");
    // There is no onlineParam.qmad_3_2 entry, so the answer is empty text.
    EXPECT_EQ(invoke("QMUmengGetConfigParam", "qmad_3_2"), "");
    EXPECT_EQ(invoke("isWXAppInstalled"), "1");
    // These answers travel only as return values; no native is called for them.
    EXPECT_TRUE(m_events.empty());
}

TEST_F(DesktopHostTest, LaterAnswersArriveOnTheNextFrame)
{
    invoke("PlatformLogin");
    // The reply checked below is the fixed word Ok, not one of the three fields passed here.
    invoke("QMAlert", "标题###内容###确定");
    EXPECT_TRUE(m_events.empty()) << "never inside the call";
    frames(1);
    EXPECT_EQ(m_events, (std::vector<std::string>{"CallC PlatformLogin success", "CallC QMAlert Ok"}));
}

TEST_F(DesktopHostTest, AShareLeavesTheGameAndComesBack)
{
    invoke("QMShareShareImage", "0###/tmp/SharePicture.png###");
    frames(3);
    // The trailing space comes from the CallC recorder, which joins its two arguments with a
    // space; the second one is empty here.
    EXPECT_EQ(m_events, (std::vector<std::string>{"background", "onCommShareSuccess", "CallC QMShareShareSuccess ",
                                                   "foreground"}));
    std::ifstream in(m_outbox);
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("\"command\":\"QMShareShareImage\""), std::string::npos) << line;
    EXPECT_NE(line.find("/tmp/SharePicture.png"), std::string::npos);
}

TEST_F(DesktopHostTest, AShareIsAnsweredAsTheSettingsSay)
{
    // Neither outcome sends the QMShareShareSuccess call, but both still bring the game back to
    // the foreground.
    const struct {
        const char* result;
        std::vector<std::string> events;
    } cases[] = {
        {"fail", {"background", "onCommShareFail", "foreground"}},
        {"cancel", {"background", "onCommShareCancel", "foreground"}},
    };
    for (const auto& c : cases) {
        m_events.clear();
        m_settings["shareResult"] = c.result;
        invoke("QMShareShareURL", "1###http://x/index.html?vid=1###/tmp/privity.png###t###d");
        frames(3);
        EXPECT_EQ(m_events, c.events) << c.result;
    }
    // Both shares went to the same outbox, so its first line belongs to the first case, fail.
    std::ifstream in(m_outbox);
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("\"result\":\"fail\""), std::string::npos) << line;

    m_settings["wechatInstalled"] = "false";
    EXPECT_EQ(invoke("isWXAppInstalled"), "0");
}

TEST(SplitFields, KeepsEmptyFields)
{
    // Two separators in a row make two more fields, so "a######" gives three. Empty input gives
    // one empty field, not an empty list.
    EXPECT_EQ(splitFields("a###b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitFields("a######"), (std::vector<std::string>{"a", "", ""}));
    EXPECT_EQ(splitFields(""), (std::vector<std::string>{""}));
}

// The back key's quit flow asks first (on a later frame, once however often
// the key is pressed) and ends the app only on yes.
TEST_F(DesktopHostTest, QuitFlowAsksAndEndsOnYes)
{
    // The director outlives the fixture, so a quit request left from elsewhere is reset before the
    // checks and this case's own request after them.
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    auto quit = [] { JavaBridge::shared().callStatic("org/quarrymint/ad/QMAd", "onQuit", "()Z"); };
    quit();
    EXPECT_FALSE(engine::hasOpenQuestion()) << "asked inside the call";
    frames(1);
    // Must stop the case on failure, because the next check calls back() on the history.
    ASSERT_TRUE(engine::hasOpenQuestion());
    EXPECT_EQ(engine::getMessageBoxHistory().back().buttons,
              (std::vector<std::string>{DesktopHost::kQuitYes, DesktopHost::kQuitNo}));
    // Pressed while the first question is still open. One answer then leaves no open question,
    // which shows that this press added none.
    quit();
    frames(1);
    EXPECT_TRUE(engine::answerMessageBox(DesktopHost::kQuitNo));
    EXPECT_FALSE(engine::hasOpenQuestion()) << "one dialog for two presses";
    EXPECT_FALSE(director->isQuitRequested());

    // After a no, a new press has to ask again; the earlier answer is not remembered.
    quit();
    frames(1);
    EXPECT_TRUE(engine::answerMessageBox(DesktopHost::kQuitYes));
    EXPECT_TRUE(director->isQuitRequested());
    director->reset();
    engine::clearMessageBoxHistory();
}
