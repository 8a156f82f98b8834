/*
 * Drives the round's video detail screen through its public methods and checks what it asks of
 * Java, what it shows and what it tells its opener. Some tests call static functions alone: clip
 * bounds, slicing arguments and the guard on folder deletion. The rest share a fixture that
 * scripts the Java answers, opens the screen on a running scene and steps frames by hand. Order
 * matters there: the screen asks for a video view some frames after it is added, Java's success
 * callback must then be fired, and playback starts after that. VideoManager, Player,
 * MissionManager and the message box history are shared objects, so tests reset them, clear them
 * or measure against a starting value.
 */
#include "round_support.h"
#include "video/video_test_support.h"

#include "round/detail/ShareYoukuLayer.h"
#include "round/result/ResultLayer.h"
#include "round/detail/UploadProgressLayer.h"
#include "round/detail/VideoDetailLayer.h"
#include "round/detail/VideoDetailLayerDelegate.h"
#include "round/detail/VideoImageCell.h"
#include "round/detail/UploadProgressLayerDelegate.h"
#include "video/CaptureManager.h"
#include "video/VideoManager.h"
#include "video/VideoPlayer.h"
#include "game/MissionManager.h"
#include "game/VideoInfo.h"
#include "framework/QMFunctions.h"
#include "framework/QMMessageManager.h"
#include "host/FakeHost.h"
#include "host/PngEncoder.h"

#include "engine/input/InputInjection.h"
#include "engine/platform/HostEventQueue.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/text/LabelTTF.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/TableView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::RefPtr;

namespace {

constexpr const char* kHelper = VideoPlayer::kHelperClass;

// A start is rounded to whole seconds and an end is cut down: 7.9 as word 0's end gives 7, but as
// word 1's start gives 8. Rounding up is given up when it would leave less than a second before
// the next word, so 4.7 with 5.5 after it gives 4 to 5.
TEST(VideoDetailClipTest, ClipBoundsByWordTimes)
{
    // NaN as the word's own time means no cut at all; as the next word's time it leaves the clip
    // open to the end of the video.
    const double nan = std::nan("");
    const struct Case {
        std::vector<double> times;
        std::size_t word;
        bool cut;
        int start;
        int end; // -1: to the end of the video
    } cases[] = {
        {{3.2, 7.9, 12.0}, 0, true, 3, 7},
        {{3.2, 7.9, 12.0}, 1, true, 8, 12}, // past the half and a second left
        {{3.2, 7.9, 12.0}, 2, true, 12, -1}, // the last word runs to the end
        {{4.7, 5.5}, 0, true, 4, 5},         // rounding up would leave no second
        {{0.2, 0.9}, 0, true, 0, 0},         // under a second: cut as one second
        {{0.6}, 0, true, 0, -1},
        {{2.0, nan}, 0, true, 2, -1},
        {{nan, 3.0}, 0, false, 0, 0},
        {{1.0}, 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "word " << c.word << " of " << c.times.size());
        // No row expects -9, so an output that clipBounds leaves unwritten shows up as a failure.
        int start = -9, end = -9;
        bool hasEnd = false;
        ASSERT_EQ(VideoDetailLayer::clipBounds(c.times, c.word, start, end, hasEnd), c.cut);
        // The outputs are not compared when nothing is cut, so the zeros in those rows carry no
        // meaning.
        if (!c.cut)
            continue;
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(hasEnd, c.end >= 0);
        // Without an end the value in end says nothing; callers have to look at hasEnd first.
        if (c.end >= 0) {
            EXPECT_EQ(end, c.end);
        }
    }
}

// The tool gets a start and a length, not a start and an end: 3 to 7 becomes -ss 00:00:03 with -t
// 00:00:04. 3725 seconds are 1 hour, 2 minutes and 5 seconds, hence 01:02:05. An end of -1 drops
// the -t pair, and the copy runs to the end of the input.
TEST(VideoDetailClipTest, ToolArgumentsCopyTheStreamsFromTheStart)
{
    using Args = std::vector<std::string>;
    EXPECT_EQ(VideoDetailLayer::sliceArguments(3, 7, "in.mp4", "out.mp4"),
              (Args{"ffmpeg", "-ss", "00:00:03", "-i", "in.mp4", "-vcodec", "copy", "-acodec", "copy", "-t",
                    "00:00:04", "out.mp4"}));
    EXPECT_EQ(VideoDetailLayer::sliceArguments(3725, -1, "in.mp4", "out.mp4"),
              (Args{"ffmpeg", "-ss", "01:02:05", "-i", "in.mp4", "-vcodec", "copy", "-acodec", "copy", "out.mp4"}));
    // A clip is at least a second long.
    EXPECT_EQ(VideoDetailLayer::sliceArguments(5, 5, "a", "b")[10], "00:00:01");
}

TEST(VideoDetailClipTest, OnlyOneSubFolderOfTheWritableDirectoryMayBeDeleted)
{
    // A single folder name passes with or without its trailing slash.
    for (const char* good : {"1234/", "1234", "cache"})
        EXPECT_TRUE(VideoDetailLayer::isSafeCacheFolder(good)) << good;
    // Refused are names that lead to the writable directory itself or its parent, absolute paths,
    // paths deeper than one level, and a backslash. The empty name matters because, appended to
    // the writable path, it would name the whole directory.
    for (const char* bad : {"", "/", ".", "./", "..", "../", "../x/", "a/b/", "/tmp/", "a\\b"})
        EXPECT_FALSE(VideoDetailLayer::isSafeCacheFolder(bad)) << bad;
}

// Plays the part of the screen that opened the detail screen: it counts the returns and keeps the
// last upload address and saved path it was told.
struct Opener : VideoDetailLayerDelegate {
    void onBackParentLayer() override
    {
        ++backs;
        // Removal can destroy the screen, so the pointer is cleared straight after, and a second
        // return would only be counted.
        if (screen)
            screen->removeFromParentAndCleanup(true);
        screen = nullptr;
    }
    void onSave(engine::Ref*) override {}
    bool getHasUploaded() override { return false; }
    void setHasUploadedInfo(bool, const std::string& url) override { uploadedUrl = url; }
    void setSaveVideoInfo(const std::string& path) override { savedPath = path; }
    VideoDetailLayer* screen = nullptr;
    int backs = 0;
    std::string uploadedUrl;
    std::string savedPath;
};

// Makes a real PNG of one even colour, four bytes per pixel: 8 by 6 takes 192 bytes before
// encoding. The size has to be cast before the multiplication by 4 to match the vector's size
// type.
std::vector<std::uint8_t> pngOf(int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height) * 4, 200);
    return host::encodePng(rgba, width, height);
}

// The detail screen over a scripted Java side.
class VideoDetailTest : public roundtest::RoundGLTest {
protected:
    // The base class sets up first, then the Java answers are put in place, because a screen may
    // call the helper as soon as its frames run. Tests that need another answer replace it before
    // opening the screen or before the step that asks.
    void SetUp() override
    {
        RoundGLTest::SetUp();
        m_fake.answer(kHelper, "createVideoWidget", host::Value(3));
        m_fake.answer(kHelper, "getImageFromVideo", host::Value(pngOf(64, 48)));
        // With this answer a return from the background keeps the view; the test for a dead view
        // switches it to false.
        m_fake.answer(kHelper, "getIsViewAlive", host::Value(true));
        m_dir = uitest::tempDir("detail");
        // Tests run side by side: each has its own files.
        m_savedWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(uitest::tempDir("files"));
        // The history outlives a test, and later checks read its last entry or whether it is
        // empty, so it must start with nothing from an earlier test.
        engine::clearMessageBoxHistory();
        CaptureManager::shared()->setIsCaptureAvailable(true);
        // Three words are played, which is why the default times hold three entries and the checks
        // expect three cells and three clip records.
        playWords("详情测试", {"苹果", "香蕉", "西瓜"});
    }
    void TearDown() override
    {
        m_fake.uninstall();
        // The manager outlives the test, so it must not go on pointing at a screen that belonged
        // to it.
        VideoManager::shared()->setVideoviewDelegate(nullptr);
        VideoManager::shared()->setSaveDelegate(nullptr);
        engine::FileUtils::getInstance()->setWritablePath(m_savedWritable);
        RoundGLTest::TearDown();
    }
    // The unnamed stream is closed at the end of its statement, so the text is on disk before the
    // path is returned. A second call in the same test overwrites the first file.
    std::string writeTimes(const std::string& json)
    {
        const std::string path = m_dir + "times";
        std::ofstream(path) << json;
        return path;
    }
    // Opened as the result screen opens it, then brought to playing.
    VideoDetailLayer* open(const std::string& times = "[3.2, 7.9, 12.0]")
    {
        engine::Scene* scene = runScene();
        VideoDetailLayer* screen = VideoDetailLayer::create();
        screen->setVideoPath(m_dir + "round.mp4");
        // An empty argument writes no file and leaves the path empty, the case of a video without
        // word times.
        screen->setVideoTimeFilePath(times.empty() ? "" : writeTimes(times));
        screen->setDelegate(&m_opener);
        // The opener needs the pointer to take the screen off the scene when it reports going
        // back.
        m_opener.screen = screen;
        scene->addChild(screen, 100);
        // One frame past the start frame, the widget has been asked for. Java's answer is then
        // fired by hand, and the prepare frames that follow bring the screen to startVideo and the
        // word strip.
        frames(VideoDetailLayer::kStartFrame + 1);
        m_fake.fire(kHelper, "createVideoviewSuccess");
        frames(VideoDetailLayer::kPrepareFrame);
        return screen;
    }
    // Counts calls since the fake was set up or last cleared, so tests that open the screen first
    // either clear the calls or include those of opening.
    int calls(const char* method) { return static_cast<int>(m_fake.calls(kHelper, method).size()); }

    host::FakeHost m_fake;
    Opener m_opener;
    std::string m_dir;
    std::string m_savedWritable;
};

TEST_F(VideoDetailTest, StartsThePlayerLateAndShowsOneCellPerWord)
{
    engine::Scene* scene = runScene();
    VideoDetailLayer* screen = VideoDetailLayer::create();
    screen->setVideoPath(m_dir + "round.mp4");
    screen->setVideoTimeFilePath(writeTimes("[3.2, 7.9, 12.0]"));
    scene->addChild(screen, 100);
    // Two frames before the start frame nothing has been asked for; the next two reach it, and the
    // widget is asked for exactly once.
    frames(VideoDetailLayer::kStartFrame - 2);
    EXPECT_EQ(calls("createVideoWidget"), 0);
    frames(2);
    EXPECT_EQ(calls("createVideoWidget"), 1);
    // Nothing plays before the view is there.
    frames(VideoDetailLayer::kPrepareFrame);
    EXPECT_EQ(calls("startVideo"), 0);
    m_fake.fire(kHelper, "createVideoviewSuccess");
    // Two frames are enough here because the prepare frames have already passed while the view was
    // missing.
    frames(2);
    ASSERT_EQ(calls("startVideo"), 1);
    EXPECT_EQ(m_fake.calls(kHelper, "setVideoUrl")[0].arg(2), m_dir + "round.mp4");
    ASSERT_TRUE(screen->getTable());
    EXPECT_EQ(screen->numberOfCellsInTableView(screen->getTable()), 3u);
    EXPECT_EQ(screen->getSliceVideoInfo().size(), 3u); // empty records, one per word
    EXPECT_TRUE(screen->getShareMenu()->isVisible());
    EXPECT_TRUE(screen->getSaveMenu()->isVisible());
    ASSERT_TRUE(screen->getWholeVideoMenu());

    // The video's place on screen comes from the camera size and the bar.
    const engine::Size win = director()->getWinSize();
    const engine::Size video = screen->getVideoSizeOnScreen();
    // The camera size gives 480 / 640 = 0.75, and the picture must keep that shape whatever size
    // it is scaled to.
    EXPECT_NEAR(video.height / video.width, 480.0f / 640.0f, 1e-4);
    // The half unit allows for rounding when the height is fitted above the bar.
    EXPECT_LE(video.height, win.height - screen->getBarHeight() + 0.5f);
}

TEST_F(VideoDetailTest, ATappedWordPlaysItsStretchAndTheWholeVideoFromTheStart)
{
    VideoDetailLayer* screen = open();
    engine::TableView* table = screen->getTable();
    ASSERT_TRUE(table);
    engine::TableViewCell* cell = table->cellAtIndex(1);
    ASSERT_TRUE(cell);
    // Opening the screen makes helper calls too; clearing them lets the counts below refer to the
    // tap.
    m_fake.clearCalls();
    screen->tableCellTouched(table, cell);
    ASSERT_EQ(calls("seekVideoTo"), 1);
    // Playing uses the word's exact time in milliseconds, 7.9 s as 7900, not the whole seconds
    // used for cutting clips.
    EXPECT_EQ(m_fake.calls(kHelper, "seekVideoTo")[0].args[1].toInt(), 7900);
    EXPECT_EQ(screen->getCurrentClip(), 1);
    // Word 1 lasts 12.0 - 7.9 = 4.1 s. At 60 frames a second, 240 frames are 4.0 s and still
    // inside it; 12 more make 4.2 s, and the pause has come.
    frames(60 * 4); // 4.0 s: still playing
    EXPECT_EQ(calls("pauseVideo"), 0);
    frames(12);
    EXPECT_EQ(calls("pauseVideo"), 1);

    // The last word plays to the end.
    m_fake.clearCalls();
    screen->tableCellTouched(table, table->cellAtIndex(2));
    // Ten seconds are well past the length of the word before, so a stop time left over from that
    // tap would show up as a pause.
    frames(60 * 10);
    EXPECT_EQ(calls("pauseVideo"), 0);

    screen->onClickWholeVideo(nullptr);
    // -1 means that no word's stretch is selected.
    EXPECT_EQ(screen->getCurrentClip(), -1);
    EXPECT_EQ(m_fake.calls(kHelper, "seekVideoTo").back().args[1].toInt(), 0);
}

TEST_F(VideoDetailTest, AThumbnailAlreadyInTheFolderIsNotAskedFromThePlayer)
{
    engine::Scene* scene = runScene();
    VideoDetailLayer* screen = VideoDetailLayer::create();
    screen->setVideoPath(m_dir + "round.mp4");
    screen->setVideoTimeFilePath(writeTimes("[3.2, 7.9]"));
    scene->addChild(screen);
    const std::vector<std::uint8_t> png = pngOf(8, 6);
    // The file has to be there before the screen gathers its pictures. Its name comes from
    // thumbnailPath with the time as a float, the same key the screen looks up.
    std::ofstream(screen->thumbnailPath(7.9f), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    frames(VideoDetailLayer::kStartFrame + 1);
    m_fake.fire(kHelper, "createVideoviewSuccess");
    frames(VideoDetailLayer::kPrepareFrame);
    // The whole video's picture and word 0's; word 1 comes from the file.
    std::vector<double> asked;
    for (const host::StaticCall& call : m_fake.calls(kHelper, "getImageFromVideo"))
        asked.push_back(call.args[1].toDouble());
    // The time passes through a float on its way to Java, and 3.2f widened to double is not equal
    // to 3.2, so the expected value takes the same route.
    EXPECT_EQ(asked, (std::vector<double>{0.0, static_cast<double>(3.2f)}));
    // The picture grabbed for word 0 has been stored, so a later lookup for that time can use the
    // file.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(screen->thumbnailPath(3.2f)));
}

TEST_F(VideoDetailTest, NoWordTimesNoStripButTheVideoPlaysAndShares)
{
    VideoDetailLayer* screen = open("");
    EXPECT_EQ(screen->getTable(), nullptr);
    EXPECT_EQ(calls("startVideo"), 1);
    EXPECT_TRUE(screen->getShareMenu()->isVisible());
    // A times file that cannot be parsed ends the same way as no file: no strip, rather than a
    // failure to open.
    VideoDetailLayer* broken = open("not json");
    EXPECT_EQ(broken->getTable(), nullptr);
}

TEST_F(VideoDetailTest, NoCameraSizeFallsBackToSixteenByNine)
{
    // The activity's two answers, the manager's remembered size and the picture file are all
    // cleared before the screen opens, so that the expected shape is 9 / 16 = 0.5625 and not a
    // size left by another test.
    host::JavaBridge& bridge = host::JavaBridge::shared();
    bridge.unregister(roundtest::kActivity, "getVideoWidth", roundtest::kStringSignature);
    bridge.unregister(roundtest::kActivity, "getVideoHeight", roundtest::kStringSignature);
    VideoManager::resetVideoSize();
    std::error_code ec;
    std::filesystem::remove(VideoManager::videoImgPath(), ec);
    VideoDetailLayer* screen = open();
    const engine::Size video = screen->getVideoSizeOnScreen();
    ASSERT_GT(video.width, 0);
    EXPECT_NEAR(video.height / video.width, 9.0f / 16.0f, 1e-4);
    // A zero camera size used as a divisor would turn this width into infinity or NaN.
    EXPECT_TRUE(std::isfinite(screen->getPreviewImageWidth()));
}

TEST_F(VideoDetailTest, SavingWritesTheRecordWithTheScreensCountAndReenablesTheMenus)
{
    std::error_code ec;
    // Records from earlier saves would be read back too; without the old file, a size of 1 below
    // means that this save wrote one record.
    std::filesystem::remove(Player::videoInfoFilePath(), ec);
    m_fake.answer(VideoManager::kGameActivity, "saveReplay", host::Value("/sdcard/DCIM/a.mp4"));
    VideoDetailLayer* screen = open();
    screen->setShareCorrectNum(7); // a memories video's own count
    // The fake answers saveReplay at once, so the whole save, including its result, is over when
    // this call returns.
    screen->onSave(nullptr);
    EXPECT_TRUE(screen->getVideoHasSaved());
    EXPECT_EQ(screen->getChildByTag(VideoDetailLayer::kSavingTag), nullptr);
    EXPECT_EQ(m_opener.savedPath, "/sdcard/DCIM/a.mp4");
    EXPECT_EQ(screen->getVideoUrlTemp(), "/sdcard/DCIM/a.mp4");
    for (engine::Menu* menu : {screen->getBackMenu(), screen->getShareMenu(), screen->getWholeVideoMenu()})
        EXPECT_TRUE(menu->isTouchEnabled());
    // The other menus come back, but the save item stays off because this video is already stored.
    EXPECT_FALSE(screen->getSaveItem()->isEnabled());
    ASSERT_FALSE(engine::getMessageBoxHistory().empty());
    EXPECT_EQ(engine::getMessageBoxHistory().back().title, "保存成功");
    // Reads the records back from the file, so the checks below cover what was written and not
    // just what was held in memory.
    Player::shared()->generateVideoInfoVec();
    ASSERT_TRUE(Player::shared()->getVideoInfo());
    ASSERT_EQ(Player::shared()->getVideoInfo()->size(), 1u);
    const VideoInfo& record = Player::shared()->getVideoInfo()->front();
    EXPECT_EQ(record.videoUrl, "/sdcard/DCIM/a.mp4");
    EXPECT_EQ(record.iCorrectCnt, 7);
    EXPECT_EQ(record.sliceUrl->size(), 3u);
    // The screen gives up its place as save listener once the result is in.
    EXPECT_EQ(VideoManager::shared()->getSaveDelegate(), nullptr);
}

// Going back asks first, and a yes starts a save whose success would leave the screen. When it
// fails, the pending return is dropped and the touch state restored, so the user stays. The
// question counts as answered, and the next return goes straight out.
TEST_F(VideoDetailTest, AFailedSaveKeepsTheScreenAndAsksNoMore)
{
    m_fake.answer(VideoManager::kGameActivity, "saveReplay", host::Value("fail"));
    VideoDetailLayer* screen = open();
    screen->onBack(nullptr); // unsaved: the question comes
    ASSERT_TRUE(QMAlertIsPending());
    QMAlertAnswer(true); // "是": save first
    EXPECT_EQ(m_opener.backs, 0);
    ASSERT_FALSE(engine::getMessageBoxHistory().empty());
    EXPECT_EQ(engine::getMessageBoxHistory().back().text, "保存失败");
    EXPECT_EQ(engine::getMessageBoxHistory().back().title, "存储空间不足，去腾出点容量吧");
    EXPECT_FALSE(screen->getHasClickBack());
    EXPECT_FALSE(screen->getConfirmSaveVideo());
    EXPECT_TRUE(screen->getWholeVideoMenu()->isTouchEnabled());
    // Leaving now asks nothing.
    screen->onBack(nullptr);
    EXPECT_FALSE(QMAlertIsPending());
    EXPECT_EQ(m_opener.backs, 1);
}

TEST_F(VideoDetailTest, BackWithSaveLeavesAfterTheSaveAndClearsEveryListener)
{
    m_fake.answer(VideoManager::kGameActivity, "saveReplay", host::Value("/sdcard/DCIM/b.mp4"));
    VideoDetailLayer* screen = open();
    EXPECT_EQ(VideoManager::shared()->getVideoviewDelegate(), screen);
    screen->onBack(nullptr);
    // The answer saves, and the finished save makes the opener remove the screen, all within this
    // call. The screen pointer must not be used from here on.
    QMAlertAnswer(true);
    EXPECT_EQ(m_opener.backs, 1);
    EXPECT_TRUE(VideoDetailLayer::isBack);
    EXPECT_EQ(VideoManager::shared()->getVideoviewDelegate(), nullptr);
    EXPECT_EQ(VideoManager::shared()->getSaveDelegate(), nullptr);
    // The removal of the Java widget is checked after one more frame.
    frames(1);
    EXPECT_EQ(calls("removeVideoWidget"), 1);
}

TEST_F(VideoDetailTest, SaveFirstOnAMobileNetworkNeverSavesTwice)
{
    m_fake.answer(VideoManager::kGameActivity, "saveReplay", host::Value("/sdcard/DCIM/c.mp4"));
    VideoDetailLayer* screen = open();
    // With the video already saved, the same answer must neither call saveReplay nor leave the
    // saving popup up; with the flag taken back below, it does save.
    screen->setVideoHasSaved(true);
    screen->onLowNetSpeedAlertRespond(true);
    EXPECT_FALSE(m_fake.wasCalled(VideoManager::kGameActivity, "saveReplay"));
    EXPECT_EQ(screen->getChildByTag(VideoDetailLayer::kSavingTag), nullptr);

    screen->setVideoHasSaved(false);
    screen->onLowNetSpeedAlertRespond(true);
    EXPECT_TRUE(m_fake.wasCalled(VideoManager::kGameActivity, "saveReplay"));
    EXPECT_TRUE(screen->getVideoHasSaved());
}

TEST_F(VideoDetailTest, SharesAreRewardedThreeTimesADay)
{
    VideoDetailLayer* screen = open();
    MissionManager* missions = MissionManager::getInstance();
    // Adds the difference to bring the shared counter to 2 whatever earlier tests left: from 5 it
    // adds -3. The next share is the third and still pays; the one after is the fourth and does
    // not.
    missions->addSharedNum(2 - missions->getSharedNum());
    const int pills = Player::shared()->getPills();
    screen->onCommShareSuccess();
    // The outcome of a share is held until the app returns to the foreground, and the reward and
    // its message are checked after that.
    QMMessageManager::shared()->postMessage(QMMessageEnterForeground, nullptr);
    EXPECT_EQ(Player::shared()->getPills(), pills + 10);
    EXPECT_EQ(engine::getMessageBoxHistory().back().text, "分享奖励药丸10！");
    screen->onCommShareSuccess();
    QMMessageManager::shared()->postMessage(QMMessageEnterForeground, nullptr);
    EXPECT_EQ(Player::shared()->getPills(), pills + 10);
    EXPECT_EQ(engine::getMessageBoxHistory().back().text, "已经分享成功！");
    screen->onCommShareFail();
    QMMessageManager::shared()->postMessage(QMMessageEnterForeground, nullptr);
    EXPECT_EQ(engine::getMessageBoxHistory().back().text, "已经分享失败！");
}

TEST_F(VideoDetailTest, ADeadViewIsRebuiltOnReturnFromTheBackground)
{
    VideoDetailLayer* screen = open();
    // The view dies while the app is away. On return the screen drops its player and goes through
    // the opening sequence again, so the callback must be fired a second time. The totals of 2
    // include the first opening.
    m_fake.answer(kHelper, "getIsViewAlive", host::Value(false));
    QMMessageManager::shared()->postMessage(QMMessageEnterBackground, nullptr);
    QMMessageManager::shared()->postMessage(QMMessageEnterForeground, nullptr);
    EXPECT_EQ(screen->getPlayer(), nullptr);
    frames(VideoDetailLayer::kStartFrame + 1);
    EXPECT_EQ(calls("createVideoWidget"), 2);
    m_fake.fire(kHelper, "createVideoviewSuccess");
    frames(VideoDetailLayer::kPrepareFrame);
    EXPECT_EQ(calls("startVideo"), 2);
    EXPECT_TRUE(screen->getTable());
}

TEST_F(VideoDetailTest, TheScreenAndTheAgreementSwallowTouchesMeantForTheScreenUnderneath)
{
    engine::Scene* scene = runScene();
    int underneath = 0;
    // A button 1136 by 640 lies under the tapped point, so a touch that gets through is counted.
    auto* item = engine::MenuItemSprite::create(flatSprite(engine::Color4B(1, 2, 3, 255), 1136, 640), nullptr, nullptr,
                                                [&underneath](engine::Ref*) { ++underneath; });
    engine::Menu* below = engine::Menu::create(item, nullptr);
    scene->addChild(below);
    frames(1);
    VideoDetailLayer* screen = VideoDetailLayer::create();
    screen->setVideoPath(m_dir + "round.mp4");
    scene->addChild(screen, 100);
    frames(2);
    // Press and release are put in separate frames, so the engine handles each of them on its own.
    auto tap = [this](float x, float y) {
        engine::input::injectTouchBegan(0, x, y);
        frames(1);
        engine::input::injectTouchEnded(0, x, y);
        frames(1);
    };
    tap(568, 300);
    EXPECT_EQ(underneath, 0);
    screen->addAgreementLayer();
    frames(40);
    tap(568, 300);
    EXPECT_EQ(underneath, 0);
    // With both layers gone the same tap reaches the button. This shows that the zeros above came
    // from swallowed touches and not from a tap that missed.
    screen->removeChildByTag(VideoDetailLayer::kAgreementTag);
    screen->removeFromParentAndCleanup(true);
    frames(1);
    tap(568, 300);
    EXPECT_EQ(underneath, 1);
}

TEST_F(VideoDetailTest, AgreementButtonsReportOncePerTap)
{
    engine::Scene* scene = runScene();
    ShareYoukuLayer* popup = ShareYoukuLayer::create();
    std::vector<ShareYoukuLayer::EventType> events;
    popup->setEventFunction([&events](engine::Ref*, ShareYoukuLayer::EventType e) { events.push_back(e); });
    scene->addChild(popup);
    popup->showIn(nullptr);
    frames(40);
    const engine::Size win = director()->getWinSize();
    auto tap = [this](float x, float y) {
        engine::input::injectTouchBegan(0, x, y);
        frames(1);
        engine::input::injectTouchEnded(0, x, y);
        frames(1);
    };
    // The right-hand button reports SHARE and the left-hand one CANCEL. The popup does not close
    // itself on the first, or the second tap would report nothing.
    tap(win.width / 2 + 150, win.height / 2 - 100);
    tap(win.width / 2 - 150, win.height / 2 - 100);
    EXPECT_EQ(events, (std::vector<ShareYoukuLayer::EventType>{ShareYoukuLayer::EventType::SHARE,
                                                                ShareYoukuLayer::EventType::CANCEL}));
    int clicks = 0;
    for (const std::string& call : m_audio->calls())
        clicks += call.find("res/sound/Button.mp3") != std::string::npos;
    EXPECT_EQ(clicks, 2);
}

TEST_F(VideoDetailTest, UploadProgressShowsThePaddedPercent)
{
    engine::Scene* scene = runScene();
    UploadProgressLayer* popup = UploadProgressLayer::createWithText("上传中");
    ASSERT_TRUE(popup);
    scene->addChild(popup);
    frames(1);
    popup->setProgress(7);
    // One digit is padded with a space to two places, so the label keeps its number of characters
    // from 0 to 99.
    EXPECT_EQ(popup->getPercentLabel()->getString(), " 7%");
    // The message's pointer carries the percentage itself, not an address, so a receiver must
    // convert it back and never dereference it.
    QMMessageManager::shared()->postMessage(QMMessageUploadProgress, reinterpret_cast<void*>(42));
    EXPECT_EQ(popup->getPercentLabel()->getString(), "42%");
}

struct ProgressEnds : UploadProgressLayerDelegate {
    void uploadProgressLayerCancel() override { ++cancels; }
    void uploadProgressLayerFinished() override { ++finished; }
    void uploadProgressLayerFailed() override { ++failed; }
    int cancels = 0, finished = 0, failed = 0;
};

TEST_F(VideoDetailTest, UploadProgressPopupClosesOnTheUploadsEndAndTellsItsDelegate)
{
    for (int end : {QMMessageUploadFinished, QMMessageUploadFailed}) {
        SCOPED_TRACE(end);
        engine::Scene* scene = runScene();
        // Declared before the held popup, so it is destroyed after it and the popup's delegate
        // stays valid to the end of the pass.
        ProgressEnds ends;
        UploadProgressLayer* popup = UploadProgressLayer::createWithText("上传中");
        engine::RefPtr<UploadProgressLayer> held(popup); // it removes itself: read it afterwards
        popup->setDelegate(&ends);
        scene->addChild(popup);
        frames(30);
        QMMessageManager::shared()->postMessage(end, nullptr);
        frames(30);
        EXPECT_EQ(popup->getParent(), nullptr);
        // Exactly one of the two callbacks must come, once, according to the message that was
        // posted.
        EXPECT_EQ(ends.finished, end == QMMessageUploadFinished ? 1 : 0);
        EXPECT_EQ(ends.failed, end == QMMessageUploadFailed ? 1 : 0);
    }
}

TEST_F(VideoDetailTest, ACellShowsAPictureGrabbedLaterForItsTime)
{
    // Takes back the answer given in SetUp, so the cell opens without a picture and shows its
    // loading label.
    m_fake.forget(kHelper, "getImageFromVideo"); // no picture at first: "加载中"
    VideoDetailLayer* screen = open();
    auto* cell = dynamic_cast<VideoImageCell*>(screen->getTable()->cellAtIndex(0));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->getChildByTag(VideoDetailLayer::kLoadingTag));
    // The cell is keyed by its word's time, not by its row, and uses that time to find its picture
    // file.
    EXPECT_EQ(cell->getImageIndex(), 3.2f);
    const std::vector<std::uint8_t> png = pngOf(8, 6);
    std::ofstream(screen->thumbnailPath(3.2f), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The file must be complete before this is posted, since the cell looks for it on the
    // notification and then swaps the label for the picture.
    engine::NotificationCenter::getInstance()->postNotification("CaptureVideoImageSuccess");
    EXPECT_FALSE(cell->getChildByTag(VideoDetailLayer::kLoadingTag));
    EXPECT_TRUE(cell->getChildByTag(VideoDetailLayer::kThumbnailTag));
}

TEST_F(VideoDetailTest, ASavedVideoOpensWithItsRecordsStateAndCount)
{
    VideoInfo record;
    record.videoUrl = "/sdcard/DCIM/old.mp4";
    record.shareUrl = "http://x/index.html?vid=old";
    record.hasUpload = true;
    record.iCorrectCnt = 9;
    record.videoTimeFilePath = "VideoTime/1234";
    std::vector<SliceVideoInfo> clips(2);
    // These screens are never added to a scene, so the RefPtr is what keeps them alive.
    RefPtr<VideoDetailLayer> screen(VideoDetailLayer::createWithSavedVideo(record.videoUrl, record, 9, &clips));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->getVideoPath(), "/sdcard/DCIM/old.mp4");
    EXPECT_EQ(screen->getVideoUrlTemp(), "/sdcard/DCIM/old.mp4");
    EXPECT_EQ(screen->getShareCorrectNum(), 9);
    EXPECT_TRUE(screen->getVideoUploaded());
    EXPECT_TRUE(screen->getVideoHasSaved());
    EXPECT_FALSE(screen->getIsShowSaveBtn());
    // The share address of an uploaded video is handed to the shared manager, not just kept by the
    // screen.
    EXPECT_EQ(VideoManager::shared()->getVideoUrl(), record.shareUrl);
    // The record holds a relative path, which is joined to the writable directory in force when
    // the screen is made.
    EXPECT_EQ(screen->getVideoTimeFilePath(), engine::FileUtils::getInstance()->getWritablePath() + "VideoTime/1234");
    // The addresses are compared: the screen works on the caller's list itself, so that list must
    // outlive it. With a null list, as below, it has an empty one of its own.
    EXPECT_EQ(&screen->getSliceVideoInfo(), &clips);
    // Not uploaded: nothing is taken over.
    record.hasUpload = false;
    RefPtr<VideoDetailLayer> fresh(VideoDetailLayer::createWithSavedVideo(record.videoUrl, record, 9, nullptr));
    EXPECT_FALSE(fresh->getVideoUploaded());
    EXPECT_TRUE(fresh->getSliceVideoInfo().empty());
}

TEST_F(VideoDetailTest, TheResultScreenLendsItsStateAndClipsAndTakesTheScreenBack)
{
    engine::Scene* scene = runScene();
    ResultLayer* result = ResultLayer::create();
    ASSERT_TRUE(result);
    scene->addChild(result);
    frames(1);
    result->setSaveVideoInfo("/sdcard/DCIM/r.mp4");
    result->setHasUploadedInfo(true, "http://127.0.0.1/index.html?vid=r");
    result->onShowDetailVideoLayer(nullptr);
    auto* detail = dynamic_cast<VideoDetailLayer*>(result->getChildByTag(ResultLayer::kDetailLayerTag));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->getDelegate(), result);
    EXPECT_TRUE(detail->getVideoHasSaved());
    EXPECT_EQ(detail->getVideoUrlTemp(), "/sdcard/DCIM/r.mp4");
    EXPECT_FALSE(detail->getSaveButtonStatus());
    EXPECT_TRUE(detail->getVideoUploaded());
    EXPECT_EQ(detail->getCurShareUrl(), "http://127.0.0.1/index.html?vid=r");
    EXPECT_TRUE(result->getVideoPlaying());
    // The list belongs to the result screen and is only lent, so what is added here survives this
    // detail screen and is found by the next one.
    std::vector<SliceVideoInfo>* clips = &detail->getSliceVideoInfo();
    clips->push_back(SliceVideoInfo{true, "http://clip"});

    detail->onBack(nullptr); // saved: no question
    EXPECT_FALSE(QMAlertIsPending());
    frames(1);
    EXPECT_EQ(result->getChildByTag(ResultLayer::kDetailLayerTag), nullptr);

    result->onShowDetailVideoLayer(nullptr);
    // Looked up again because the first detail screen has been removed and its pointer is no
    // longer valid.
    detail = dynamic_cast<VideoDetailLayer*>(result->getChildByTag(ResultLayer::kDetailLayerTag));
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->getSliceVideoInfo().size(), 1u);
    EXPECT_EQ(detail->getSliceVideoInfo()[0].url, "http://clip");
}

} // namespace
