/*
 * Checks what Player keeps between launches: the enciphered save file, the defaults and migrations
 * applied while loading, and the round counters kept in UserDefault. A test either lets Player
 * write the save or plants one with writeSave(), then calls load() and inspects the result.
 * restart() stands for a new launch, so Player::shared() is fetched again after it. A planted save
 * has to be in place before load(), because a Player loads once.
 */
#include "game_support.h"

using gametest::exists;
using gametest::GameTest;
using gametest::readBytes;
using gametest::writable;

namespace {

class SaveTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The prices matter: the two decks at -1 are reported as new channels on a first launch,
        // while the one at 50 is not and has to be bought.
        writeTables(R"([{"name":"合家欢","order":0,"price":-1,"category":[]},
                        {"name":"足球达人","order":1,"price":50,"category":[]},
                        {"name":"大杂烩","order":2,"price":-1,"category":[]}])",
                    "{}");
    }
    static std::string savePath() { return writable() + "save.qjs"; }

    // A save as an older version wrote it, under this device's key.
    void writeSave(const std::string& json)
    {
        QMData* data = QMDataLoad(json.c_str());
        // A failed ASSERT leaves this helper only, not the test that called it, so the test would
        // go on without a planted save.
        ASSERT_NE(data, nullptr);
        TEA cipher;
        cipher.Init(Player::getKeyForTEA());
        ASSERT_TRUE(QMDataDumpToFile(savePath(), data, &cipher));
        data->release();
    }
};

} // namespace

TEST_F(SaveTest, FirstLaunchThenRoundTripUnderTheDeviceKey)
{
    EXPECT_TRUE(utils::createDirectory(writable() + "res/"));
    utils::writeFile(writable() + "res/leftover", "w", std::string("old install"));
    Player* player = Player::shared();
    // The result is not a success flag: true means a new player was started, while a readable save
    // or a repeated call gives false.
    EXPECT_TRUE(player->load());
    EXPECT_TRUE(player->isFirstTimeLaunch());
    EXPECT_FALSE(exists(writable() + "res/leftover")) << "a first launch clears an earlier installation";
    EXPECT_TRUE(exists(Player::customCardsDirectory()));
    EXPECT_FALSE(exists(savePath())) << "written by the first save() only";
    EXPECT_EQ(player->getNewChannels(), (std::vector<std::string>{"合家欢", "大杂烩"}));
    EXPECT_EQ(player->getFreshPlayerState(), TQFreshPlayerStateNew);
    EXPECT_EQ(player->getVDMissionState(), TQVDMissionStateAuthorise);
    EXPECT_FALSE(player->load()) << "loads once";

    player->setPills(80);
    // 80 - 100 leaves -20, and the negative balance has to survive the save and the reload below.
    player->addPills(-100);
    player->addBoughtChannel("足球达人");
    player->addToBlackList("苹果");
    player->setReviewSwitch(true);
    player->setFreshPlayerState(TQFreshPlayerStateTutorialDone);
    player->setCurrentShareMissionStatus(TQShareMissionStatusFinished);
    ASSERT_TRUE(player->save());
    EXPECT_EQ(readBytes(savePath()).find("pills"), std::string::npos) << "the save is enciphered";

    restart();
    player = Player::shared();
    EXPECT_FALSE(player->load());
    EXPECT_EQ(player->getPills(), -20) << "no floor";
    EXPECT_EQ(player->getBoughtChannels(), std::vector<std::string>{"足球达人"});
    EXPECT_EQ(player->getBlackList(), std::vector<std::string>{"苹果"});
    EXPECT_TRUE(player->getReviewSwitch());
    EXPECT_EQ(player->getFreshPlayerState(), TQFreshPlayerStateTutorialDone);
    EXPECT_EQ(player->getCurrentShareMissionStatus(), TQShareMissionStatusFinished);
    EXPECT_TRUE(player->isChannelBought("足球达人"));
}

TEST_F(SaveTest, UnreadableSaveIsKeptAsideAndThePlayersFilesStay)
{
    (void)Player::shared()->load();
    Player::shared()->setPills(120);
    ASSERT_TRUE(Player::shared()->save());
    // The raw enciphered bytes are kept so that the copy set aside can be compared byte for byte.
    const std::string original = readBytes(savePath());
    utils::writeFile(Player::customCardsDirectory() + "deck.qjs", "wb", std::string("custom deck"));

    restart();
    setDevice("device-two"); // another key: the save does not decipher
    // An undecipherable save starts a new player with 0 pills, but unlike a real first launch it
    // must not wipe files: the custom deck written above has to remain.
    EXPECT_TRUE(Player::shared()->load());
    EXPECT_EQ(Player::shared()->getPills(), 0);
    EXPECT_EQ(readBytes(savePath() + ".bad"), original);
    EXPECT_FALSE(exists(savePath()));
    EXPECT_TRUE(exists(Player::customCardsDirectory() + "deck.qjs"));
    EXPECT_TRUE(Player::shared()->save());

    // The save just written uses the second device's key, so this launch reads it normally and
    // leaves the .bad copy as it was.
    restart();
    EXPECT_FALSE(Player::shared()->load());
    EXPECT_EQ(readBytes(savePath() + ".bad"), original);
}

TEST_F(SaveTest, MissingKeysGetDefaultsAndPresentOnesStay)
{
    // Pills, new channels and the VD mission state are given and must be kept; the share mission
    // state and the face flag are absent and must come from the defaults.
    writeSave(R"({"version":"3.2.0","pills":120,"new":["合家欢"],"VDMissionState":3})");
    EXPECT_FALSE(Player::shared()->load());
    EXPECT_EQ(Player::shared()->getPills(), 120);
    EXPECT_EQ(Player::shared()->getVDMissionState(), TQVDMissionStateSharePicture);
    EXPECT_EQ(Player::shared()->getShareMissionState(), TQShareMissionStateOpen);
    EXPECT_FALSE(Player::shared()->getNeedClickFace());

    restart();
    writeSave(R"({"version":"3.2.0"})");
    (void)Player::shared()->load();
    EXPECT_EQ(Player::shared()->getPills(), 0);
}

TEST_F(SaveTest, OldSaveGetsTheLegacyDecksAsPlayed)
{
    // The deck in the new list must not turn up among the played ones, even though a save this old
    // has the legacy decks filled in.
    writeSave(R"({"version":"1.5","new":["合家欢"],"played":["x"]})");
    (void)Player::shared()->load();
    const auto& played = Player::shared()->getPlayedChannels();
    EXPECT_EQ(played.size(), 16u);
    EXPECT_EQ(played.front(), "大杂烩");
    EXPECT_EQ(std::count(played.begin(), played.end(), "合家欢"), 0);
    // The save now carries the app's version.
    restart();
    (void)Player::shared()->load();
    // A second load must not run the migration again, so the count stays at 16.
    EXPECT_EQ(Player::shared()->getPlayedChannels().size(), 16u);
}

TEST_F(SaveTest, UpgradeRemovesStaleDownloadsOnlyWhenTheAppIsNewer)
{
    const std::string app = gametest::rootDirectory() + "app/res/update/";
    EXPECT_TRUE(utils::createDirectory(gametest::rootDirectory() + "app/res/"));
    EXPECT_TRUE(utils::createDirectory(app));
    utils::writeFile(app + "local_resources.cfg", "w", std::string("{\"version\":5}"));
    EXPECT_TRUE(engine::FileUtils::getInstance()->createDirectories(writable() + "res/update/"));
    utils::writeFile(writable() + "res/update/local_resources.cfg", "w", std::string("{\"version\":4}"));
    writeTable(writable() + "res/static/channels.qjs", "[]");
    writeSave(R"({"version":"3.1.0"})");
    // Both versions are read before load(), since loading removes the downloaded files. With 5 in
    // the app and 4 downloaded, the download is stale, and its version then reads as 0.
    EXPECT_EQ(Player::shared()->getBundleResourceVersion(), 5);
    EXPECT_EQ(Player::shared()->getDownloadResourceVersion(), 4);
    (void)Player::shared()->load();
    EXPECT_FALSE(exists(writable() + "res/update/local_resources.cfg"));
    EXPECT_FALSE(exists(writable() + "res/static/channels.qjs"));
    EXPECT_EQ(Player::shared()->getDownloadResourceVersion(), 0);
}

TEST_F(SaveTest, VersionNumbers)
{
    // Up to four pieces are packed as a * 10^12 + b * 10^8 + c * 10^4 + d, so 1.9.9 gives
    // 1000900090000. Empty pieces are skipped, which makes 2..1 equal to 2.1, and a fifth piece is
    // ignored. The first piece may be at most 9223371, because with it even three pieces of 9999
    // still fit in 64 signed bits.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"2.0.0.0", 2000000000000LL}, {"1.9.9", 1000900090000LL}, {"2..1", 2000100000000LL},
        {"", 0},                      {"3.2.0.7.9", 3000200000007LL},
        // Pieces too large for their field make the version unorderable.
        {"9223371.9999.9999.9999", 9223371999999999999LL}, {"99999999999999", 0},
        {"9223372.0", 0},             {"1.10000", 0},      {"1.0.0.99999999999999999999", 0},
        {"-1.2", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Player::versionNumber(text), value) << text;
}

TEST_F(SaveTest, PlayedListGrowsOncePerDeck)
{
    (void)Player::shared()->load();
    for (const char* name : {"合家欢", "合家欢", "Abc", "aBC"})
        Player::shared()->removeNewChannel(name);
    // Four calls leave two entries: the exact repeat is dropped, and aBC matches Abc because case
    // is ignored. The first spelling stays.
    EXPECT_EQ(Player::shared()->getPlayedChannels(), (std::vector<std::string>{"合家欢", "Abc"}));
}

TEST_F(SaveTest, RoundCountersOfCustomDecksCannotTouchOtherSettings)
{
    (void)Player::shared()->load();
    // Round counters share one key space with the app's settings. A deck name outside the tables
    // therefore gets the custom: prefix, while the random deck keeps its plain name although no
    // table lists it.
    engine::UserDefault* defaults = engine::UserDefault::getInstance();
    defaults->setIntegerForKey("LaunchedNum", 3);
    EXPECT_EQ(Player::roundCounterKey("合家欢"), "合家欢");
    EXPECT_EQ(Player::roundCounterKey("随机题卡"), "随机题卡");
    EXPECT_EQ(Player::roundCounterKey("LaunchedNum"), "custom:LaunchedNum");

    Player::shared()->statisticPlayedRound("合家欢");
    Player::shared()->statisticPlayedRound("LaunchedNum"); // a custom deck's typed name
    EXPECT_EQ(defaults->getIntegerForKey("合家欢"), 1) << "decks of the tables keep their stored key";
    EXPECT_EQ(defaults->getIntegerForKey("LaunchedNum"), 3);
    EXPECT_EQ(defaults->getIntegerForKey("custom:LaunchedNum"), 1);
    // isFirstPlay() turns false once a round of the deck has been counted, for custom names too;
    // the third deck has no round yet.
    EXPECT_FALSE(PlayRound::shared()->isFirstPlay("LaunchedNum"));
    EXPECT_FALSE(PlayRound::shared()->isFirstPlay("合家欢"));
    EXPECT_TRUE(PlayRound::shared()->isFirstPlay("足球达人"));
}
