/*
 * Checks the notification, settings, message box and application services through what a caller
 * can observe: call order, stored values, files on disk and log lines. Listeners append their
 * names to a shared journal, so one comparison covers both who was called and in what order. The
 * settings tests point the writable path at a temporary directory and purge the shared store to
 * force a reload from disk. The log sink and the message box presenter are process-wide, so a test
 * that sets one resets it before its captured locals go away.
 */
#include "engine/base/Integer.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

struct Listener : Ref {
    std::string name;
    Journal* journal = nullptr;
    Ref* lastObject = nullptr;
    Listener(std::string n, Journal* j) : name(std::move(n)), journal(j) {}
    void heard(Ref* object)
    {
        lastObject = object;
        journal->push_back(name);
    }
};

class NotificationTest : public ::testing::Test {
protected:
    void TearDown() override { center.clear(); }
    NotificationCenter center;
    Journal journal;
};

} // namespace

TEST_F(NotificationTest, ObserversAreCalledInTheOrderAdded)
{
    Listener a("a", &journal), b("b", &journal), c("c", &journal);
    center.addObserver(&b, callfuncO_selector(Listener::heard), "event");
    center.addObserver(&a, callfuncO_selector(Listener::heard), "event");
    center.addObserver(&c, callfuncO_selector(Listener::heard), "other");
    center.addObserver(&b, callfuncO_selector(Listener::heard), "event"); // ignored: already there
    Integer* payload = new Integer(7);
    center.postNotification("event", payload);
    // A repeated add that moved b to the end would give a, b, and one that made a second entry
    // would give b, a, b.
    EXPECT_EQ(journal, (Journal{"b", "a"}));
    EXPECT_EQ(a.lastObject, payload);
    // Gives back the reference held since new, once the pointer comparison above is done.
    payload->release();
}

TEST_F(NotificationTest, ObserverRemovedDuringAPostIsNotCalledAfterwards)
{
    Listener a("a", &journal), b("b", &journal), c("c", &journal);
    // This callback runs on both posts. On the second, b is already gone and c already registered,
    // so c is still called just once.
    center.addObserver(&a, [&](Ref*) {
        journal.push_back("a");
        center.removeObserver(&b, "event");
        center.addObserver(&c, callfuncO_selector(Listener::heard), "event");
    }, "event");
    center.addObserver(&b, callfuncO_selector(Listener::heard), "event");
    center.postNotification("event");
    EXPECT_EQ(journal, (Journal{"a"})); // c, added during the post, waits

    journal.clear();
    center.postNotification("event");
    EXPECT_EQ(journal, (Journal{"a", "c"}));
}

TEST_F(NotificationTest, ObjectFilterAndRemoveAll)
{
    Listener a("a", &journal), b("b", &journal);
    Integer* mine = new Integer(1);
    Integer* other = new Integer(2);
    center.addObserver(&a, callfuncO_selector(Listener::heard), "x", mine);
    center.addObserver(&b, callfuncO_selector(Listener::heard), "x");
    center.addObserver(&b, callfuncO_selector(Listener::heard), "y");
    center.postNotification("x", other);
    center.postNotification("x", mine);
    // The filter on a rejects other, so the first post reaches b alone. The second reaches both,
    // in the order they were added.
    EXPECT_EQ(journal, (Journal{"b", "a", "b"}));

    // The result counts the registrations removed: one for "x" and one for "y".
    EXPECT_EQ(center.removeAllObservers(&b), 2);
    EXPECT_FALSE(center.hasObserver(&b, "y"));
    EXPECT_TRUE(center.hasObserver(&a, "x"));
    mine->release();
    other->release();
}

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X characters, so the pattern must be a
        // writable array, not a pointer to a literal.
        char pattern[] = "/tmp/tq_userdefault_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        FileUtils::getInstance()->setWritablePath(dir);
        // Drops a store that earlier code may have loaded, so the next getInstance() reads from
        // the new directory.
        UserDefault::purgeSharedUserDefault();
    }
    void TearDown() override
    {
        UserDefault::purgeSharedUserDefault();
        FileUtils::getInstance()->setWritablePath("");
        std::filesystem::remove_all(dir);
    }
    std::string filePath() const { return dir + "/" + UserDefault::kFileName; }
    std::string dir;
};

} // namespace

TEST_F(UserDefaultTest, EveryTypeRoundTripsThroughTheFile)
{
    UserDefault* store = UserDefault::getInstance();
    EXPECT_FALSE(store->getBoolForKey("hasLaunched"));
    EXPECT_TRUE(store->getBoolForKey("hasLaunched", true));
    EXPECT_EQ(store->getIntegerForKey("missing", -4), -4);
    EXPECT_EQ(store->getStringForKey("missing", "d"), "d");

    // Also used as a key below, so quotes, backslash and non-ASCII characters must survive being
    // written to the file and read back.
    const std::string deck = "动物 \"quoted\" \\ ✓";
    store->setBoolForKey("hasLaunched", true);
    store->setIntegerForKey(deck.c_str(), 12);
    // The reloaded value is compared exactly, so the file must carry enough digits to give back
    // the same float.
    store->setFloatForKey("volume", 0.1f);
    // Too large for a 32-bit integer and too precise for a float, so a detour through either type
    // would change it.
    store->setDoubleForKey("LaunchedTime", 1735189200123.5);
    store->setStringForKey("name", "小明\nline two");
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->lastWriteSucceeded());

    UserDefault::purgeSharedUserDefault(); // reload from disk
    store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("hasLaunched"));
    EXPECT_EQ(store->getIntegerForKey(deck.c_str()), 12);
    EXPECT_EQ(store->getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(store->getDoubleForKey("LaunchedTime"), 1735189200123.5);
    EXPECT_EQ(store->getStringForKey("name"), "小明\nline two");

    // Other types read what is there.
    EXPECT_TRUE(store->getBoolForKey(deck.c_str()));
    EXPECT_EQ(store->getStringForKey(deck.c_str()), "12");
    EXPECT_EQ(store->getIntegerForKey("hasLaunched"), 1);
}

TEST_F(UserDefaultTest, EachSetterWritesAWholeValidFileWithNoLeftovers)
{
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey("FinishedLevelNum", 3);
    store->setIntegerForKey("FinishedLevelNum", 4);

    // No flush() came before this, so the setters themselves must have written the file.
    std::string text = FileUtils::getInstance()->getStringFromFile(filePath());
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    EXPECT_EQ(root["FinishedLevelNum"].asInt(), 4);

    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files.push_back(entry.path().filename().string());
    // A single entry means no temporary file stays beside the finished one. It also makes the
    // unspecified order of directory_iterator irrelevant.
    EXPECT_EQ(files, (std::vector<std::string>{UserDefault::kFileName}));
}

TEST_F(UserDefaultTest, UnreadableFileStartsEmptyAndIsReplacedOnTheNextWrite)
{
    std::string junk = "{ not json";
    ASSERT_TRUE(FileUtils::getInstance()->writeFileAtomically(filePath(), junk.data(), junk.size()));
    std::vector<std::string> lines;
    // The sink has to be in place before getInstance(), because that call loads the file and logs
    // the complaint.
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    UserDefault* store = UserDefault::getInstance();
    setLogSink(nullptr);
    EXPECT_EQ(store->getIntegerForKey("x", 9), 9);
    EXPECT_FALSE(lines.empty());

    store->setIntegerForKey("x", 1);
    UserDefault::purgeSharedUserDefault();
    // After the purge the value can come only from disk, so the junk was replaced by a readable
    // file.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("x"), 1);
}

TEST(MessageBoxTest, RecordedAndHandedToThePresenterOrLogged)
{
    clearMessageBoxHistory();
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    // The text is the first argument and the title the second, the reverse of how the presenter
    // below joins them.
    messageBox("请截屏", "出错了，请截屏");
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("请截屏"), std::string::npos);

    std::string shown;
    setMessageBoxPresenter([&](const MessageBoxRecord& m) { shown = m.title + ":" + m.text; });
    messageBox("body", "用户协议");
    setMessageBoxPresenter(nullptr);
    EXPECT_EQ(shown, "用户协议:body");
    // The history holds both boxes, the one that was logged and the one handed to the presenter.
    ASSERT_EQ(getMessageBoxHistory().size(), 2u);
    EXPECT_EQ(getMessageBoxHistory()[1].title, "用户协议");
    clearMessageBoxHistory();
}

TEST(MessageBoxTest, AQuestionStaysOpenUntilOneOfItsButtonsAnswersIt)
{
    clearMessageBoxHistory();
    std::vector<std::string> answers;
    auto record = [&](const std::string& button) { answers.push_back(button); };
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    askMessageBox("退出吗？", "退出", {"确定", "取消"}, record);
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("(确定 / 取消)"), std::string::npos) << lines[0];
    EXPECT_EQ(getMessageBoxHistory().back().buttons, (std::vector<std::string>{"确定", "取消"}));

    EXPECT_FALSE(answerMessageBox("Later")) << "not one of its buttons";
    EXPECT_TRUE(hasOpenQuestion());
    // Answered in order; "Ok" is the first button; an answer may ask again.
    askMessageBox("second", "", {"是", "否"}, [&](const std::string& button) {
        answers.push_back(button);
        // This question is asked while the answer to the second one is still being delivered, so
        // the list of open questions must accept additions from within a callback.
        askMessageBox("third", "", {"好"}, record);
    });
    EXPECT_TRUE(answerMessageBox("取消"));
    EXPECT_TRUE(answerMessageBox("Ok"));
    EXPECT_TRUE(answerMessageBox("好"));
    // The first answer goes to the oldest question although a second is already open. "Ok" arrives
    // as 是, the label of the second question's first button, not as the word passed in.
    EXPECT_EQ(answers, (std::vector<std::string>{"取消", "是", "好"}));
    EXPECT_FALSE(hasOpenQuestion());
    EXPECT_FALSE(answerMessageBox("Ok"));
    clearMessageBoxHistory();
}

TEST(ApplicationTest, RunCallsTheLaunchHook)
{
    struct App : Application {
        int launches = 0;
        bool ok = true;
        bool applicationDidFinishLaunching() override
        {
            ++launches;
            return ok;
        }
    };
    {
        // The enclosing block ends the app's life, so the check after it can see getInstance() go
        // back to null.
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
        // run() turns the hook's result into an exit code, 0 for true and 1 for false. Running the
        // same object again calls the hook again, hence two launches.
        EXPECT_EQ(app.run(), 0);
        app.ok = false;
        EXPECT_EQ(app.run(), 1);
        EXPECT_EQ(app.launches, 2);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}
