/*
 * Checks what the player stores besides the main save: custom decks and the records of saved
 * videos. Decks are turned into JSON, enciphered and written under the names in a separate list,
 * and restart() drops the memory so that loading has to rebuild them from the files. Video records
 * are plain JSON in one file, with the word times of a round in a file of their own. Many cases
 * deal with missing, damaged or refused files, where the rule is to go on with a usable state and
 * not to lose the old bytes.
 */
#include "game_support.h"

#include "game/JsonText.h"
#include "utils/TEA.h"

using gametest::exists;
using gametest::GameTest;
using gametest::readBytes;
using gametest::writable;

namespace {

class FilesTest : public GameTest {
protected:
    static std::string folder() { return Player::customCardsDirectory(); }
    // Uses the key of the present device, so after setDevice() it can no longer read files written
    // before.
    static std::string deciphered(const std::string& path)
    {
        return utils::tea_decrypt(readBytes(path), Player::getKeyForTEA());
    }
    static Card deck(const std::string& name, std::vector<std::string> words)
    {
        Card card;
        card.name = name;
        card.coverName = "cover_custom_card1.jpg";
        card.type = 1;
        for (const std::string& word : words)
            card.addQuestion(Question(word, "备注", ""));
        return card;
    }
    // Reads the file itself, so a test sees what was stored and not the list the player holds in
    // memory.
    static Json::Value recordsOnDisk()
    {
        Json::Value root;
        JsonText::parse(readBytes(Player::videoInfoFilePath()), root);
        return root["videoInfo"];
    }
};

} // namespace

TEST_F(FilesTest, CardJsonRoundTrip)
{
    Card card = deck("周末", {"火锅", "\"引号\""});
    card.index = 2;
    // Set so that the test can show the mark stays in memory: it is not written, and the card read
    // back has it false.
    card.questions[0].isAd = true;
    const std::string text = card.toJson();
    // The keys are written in alphabetical order, which keeps the text of a deck the same from one
    // save to the next.
    EXPECT_LT(text.find("\"coverName\""), text.find("\"index\""));
    EXPECT_LT(text.find("\"questions\""), text.find("\"type\""));
    EXPECT_EQ(text.find("isAd"), std::string::npos);

    Card back;
    ASSERT_TRUE(back.initWithJson(text));
    EXPECT_EQ(back.name, "周末");
    EXPECT_EQ(back.index, 2);
    EXPECT_EQ(back.type, 1);
    ASSERT_EQ(back.questions.size(), 2u);
    EXPECT_EQ(back.questions[1].word, "\"引号\"");
    EXPECT_FALSE(back.questions[0].isAd);

    Card other;
    // Comments in the text are accepted, and null questions mean an empty list, the form in which
    // an empty deck is written.
    EXPECT_TRUE(other.initWithJson("// note\n{\"name\":\"x\",\"questions\":null}"));
    EXPECT_TRUE(other.questions.empty());
    EXPECT_EQ(other.coverName, "");
    EXPECT_FALSE(other.initWithJson("{not json"));
    // Valid JSON is not enough; the top level has to be an object.
    EXPECT_FALSE(other.initWithJson("[1,2]"));
    // The list is empty, so any index is out of range: the lookup gives a null pointer and the
    // removal has to return quietly.
    EXPECT_EQ(other.getQuestionAtIndex(0), nullptr);
    other.removeQuestionAtIndex(5);
}

TEST_F(FilesTest, CustomDecksKeepTheirOrderAcrossRestarts)
{
    (void)Player::shared()->load();
    Player* player = Player::shared();
    player->save(); // without a save the next start is a first launch, which clears "res"
    // File names and decks are two lists matched by position: "one.qjs" takes the first deck added
    // and "two.qjs" the second, so both must be added in the same order.
    player->addCustomCardFiles("one.qjs");
    player->addCustomCardFiles("two.qjs");
    player->addCustomCard(deck("一", {"a", "b"}));
    player->addCustomCard(deck("二", {"c"}));
    ASSERT_TRUE(player->saveCustomCardsAndFiles());
    EXPECT_EQ(readBytes(folder() + "one.qjs").find("questions"), std::string::npos) << "enciphered";

    restart();
    (void)Player::shared()->load();
    // load() reads the main save; the decks need this call of their own.
    Player::shared()->loadCustomCardsAndFiles();
    ASSERT_EQ(Player::shared()->getCustomCards().size(), 2u);
    EXPECT_EQ(Player::shared()->getCustomCardAtIndex(0)->name, "一");
    EXPECT_EQ(Player::shared()->getCustomCardAtIndex(1)->questions[0].word, "c");
    EXPECT_EQ(Player::shared()->getCustomCardAtIndex(2), nullptr);
    // Channel names come from an array that has to be rebuilt after the decks have changed.
    Player::shared()->updateChannelsArray();
    EXPECT_EQ(Player::shared()->getChannelName(TQChannelTypeCustom, 1), "二");

    restart();
    // The key depends on the device, so the files stay where they are but can no longer be
    // deciphered.
    setDevice("device-two");
    Player::shared()->loadCustomCardsAndFiles();
    EXPECT_TRUE(Player::shared()->getCustomCards().empty()) << "an index under another key gives no decks";
}

TEST_F(FilesTest, ListedFileThatIsMissingGetsTheDefaultDeck)
{
    (void)Player::shared()->load();
    // Three names but one deck: "one.qjs" gets the deck, "gone.qjs" stays listed without a file,
    // and "broken.qjs" is overwritten below with text that was never enciphered.
    Player::shared()->addCustomCardFiles("one.qjs");
    Player::shared()->addCustomCardFiles("gone.qjs");
    Player::shared()->addCustomCardFiles("broken.qjs");
    Player::shared()->addCustomCard(deck("一", {"a"}));
    ASSERT_TRUE(Player::shared()->saveCustomCardFiles());
    ASSERT_TRUE(Player::shared()->saveCustomCards());
    utils::writeFile(folder() + "broken.qjs", "wb", std::string("garbage"));

    restart();
    Player::shared()->loadCustomCardsAndFiles();
    // A damaged or missing file still takes its place in the list. Dropping it would shift the
    // later decks against their file names.
    ASSERT_EQ(Player::shared()->getCustomCards().size(), 3u);
    EXPECT_TRUE(Player::shared()->getCustomCardAtIndex(2)->questions.empty()) << "unreadable deck: empty";
    EXPECT_EQ(Player::shared()->getCustomCardAtIndex(0)->name, "一");
    const Card* fresh = Player::shared()->getCustomCardAtIndex(1);
    EXPECT_EQ(fresh->coverName, "cover_hejiahuan.jpg");
    EXPECT_EQ(fresh->type, 1);
    EXPECT_TRUE(fresh->questions.empty());
    // The default deck is written to disk as well as kept in memory. Its index field is 0 although
    // it stands at position 1.
    EXPECT_EQ(deciphered(folder() + "gone.qjs"),
              "{\"coverName\":\"cover_hejiahuan.jpg\",\"index\":0,\"name\":\"\",\"questions\":null,\"type\":1}");
}

TEST_F(FilesTest, LookupNamesThatLeaveTheDeckFolderAreRefused)
{
    (void)Player::shared()->load();
    // Covers steps to a parent folder, absolute paths, subfolders, a leading "./", a backslash and
    // the empty name. "file_lookup.qjs" is refused although it is a plain name.
    for (const char* name : {"../../../../outside.qjs", "/tmp/tq_absolute_deck.qjs", "sub/../../up.qjs", "file_lookup.qjs",
                             "./dot.qjs", "back\\slash.qjs", "", "kept.qjs"})
        Player::shared()->addCustomCardFiles(name);
    ASSERT_TRUE(Player::shared()->saveCustomCardFiles());

    restart();
    Player::shared()->loadCustomCardsAndFiles();
    EXPECT_EQ(Player::shared()->getCustomCardFiles(), std::vector<std::string>{"kept.qjs"});
    EXPECT_EQ(Player::shared()->getCustomCards().size(), 1u);
    // No deck was ever added for this name, so the file is the default deck written while loading.
    // The refused names would have left such files outside the folder, which is what the next
    // checks look for.
    EXPECT_TRUE(exists(folder() + "kept.qjs"));
    EXPECT_FALSE(exists(gametest::rootDirectory() + "outside.qjs"));
    EXPECT_FALSE(exists(folder() + "../../up.qjs"));
    EXPECT_FALSE(exists("/tmp/tq_absolute_deck.qjs"));

    // A refused name is never written, whoever put it in the list.
    Player::shared()->addCustomCardFiles("../escape.qjs");
    Player::shared()->addCustomCard(deck("外", {"a"}));
    // The save reports the refusal as a failure instead of passing over the deck in silence.
    EXPECT_FALSE(Player::shared()->saveCustomCards());
    EXPECT_FALSE(exists(folder() + "../escape.qjs"));
}

TEST_F(FilesTest, SavedVideoRecordsRoundTripWithTheirWordTimes)
{
    const std::string wordTimes = gametest::rootDirectory() + "slice_times";
    utils::writeFile(wordTimes, "w", std::string("[1.5, 3.25]"));
    Player::shared()->setWordTimePathSource([wordTimes] { return wordTimes; });
    // The word-time file is named after the milliseconds since a fixed start: the clock stands
    // 123456 ms after it, which gives "VideoTime/123456".
    engine::Director::getInstance()->setWallClockMs(1337599892000LL + 123456);

    VideoInfo info;
    info.channel = "合家欢";
    info.date = "2024-06-01-20";
    info.videoUrl = "/sdcard/DCIM/a.mp4";
    info.hasUpload = true;
    info.iCorrectCnt = 7;
    *info.sliceUrl = {"u1", ""};
    ASSERT_TRUE(Player::shared()->saveVideoInfo(info));
    // A round saved without a word-time file still names one.
    utils::removeFile(wordTimes);
    // The clock has to move on, or the third record would name the first one's word-time file.
    engine::Director::getInstance()->setWallClockMs(1337599892000LL + 200000);
    ASSERT_TRUE(Player::shared()->saveVideoInfo("体育迷", "2024-06-02-09", "/sdcard/DCIM/b.mp4", 3));
    info.videoUrl = "/sdcard/DCIM/c.mp4";
    ASSERT_TRUE(Player::shared()->saveVideoInfo(info));

    // Saving does not fill the list in memory; it stays null until generateVideoInfoVec() reads
    // the file.
    EXPECT_EQ(Player::shared()->getVideoInfo(), nullptr);
    Player::shared()->generateVideoInfoVec();
    std::vector<VideoInfo>* records = Player::shared()->getVideoInfo();
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->size(), 3u);
    const VideoInfo& first = (*records)[0];
    EXPECT_EQ(first.channel, "合家欢");
    EXPECT_TRUE(first.hasUpload);
    EXPECT_FALSE(first.hasOpened);
    EXPECT_EQ(first.iCorrectCnt, 7);
    EXPECT_EQ(*first.sliceUrl, (std::vector<std::string>{"u1", ""}));
    EXPECT_EQ(first.videoTimeFilePath, "VideoTime/123456");
    Json::Value times;
    ASSERT_TRUE(JsonText::parse(readBytes(writable() + first.videoTimeFilePath), times));
    EXPECT_EQ(times.size(), 2u);
    // The times were copied when the round was saved, so they survive the removal of the source
    // file.
    EXPECT_DOUBLE_EQ(times[1].asDouble(), 3.25);

    EXPECT_EQ((*records)[1].videoTimeFilePath, "") << "the short form writes no path";
    EXPECT_TRUE((*records)[1].sliceUrl->empty());
    EXPECT_EQ((*records)[2].videoTimeFilePath, "VideoTime/200000");
    EXPECT_FALSE(exists(writable() + "VideoTime/200000"));

    VideoInfo copy = first;
    // The copy takes over the pointer and not the list, so the two clips of the loaded record
    // become three.
    copy.sliceUrl->push_back("shared");
    EXPECT_EQ(first.sliceUrl->size(), 3u) << "copies share the clip list";
}

TEST_F(FilesTest, UnparsableRecordsAreKeptAndAnEmptyFileIsTheEmptyState)
{
    // Reading creates the missing file with no content, and that counts as no records yet, not as
    // damage: the save below sets no ".bad" copy aside.
    Player::shared()->generateVideoInfoVec();
    EXPECT_TRUE(Player::shared()->getVideoInfo()->empty());
    EXPECT_TRUE(exists(Player::videoInfoFilePath()));
    EXPECT_EQ(readBytes(Player::videoInfoFilePath()), "");
    ASSERT_TRUE(Player::shared()->saveVideoInfo("一", "d", "v1", 1));
    EXPECT_EQ(recordsOnDisk().size(), 1u);
    EXPECT_FALSE(exists(Player::videoInfoFilePath() + ".bad"));

    // Cut off in the middle of a key, as an interrupted write would leave it.
    const std::string torn = "{\"videoInfo\":[{\"channel\":\"一\",\"vid";
    utils::writeFile(Player::videoInfoFilePath(), "wb", torn);
    Player::shared()->generateVideoInfoVec();
    EXPECT_TRUE(Player::shared()->getVideoInfo()->empty());
    EXPECT_EQ(readBytes(Player::videoInfoFilePath()), torn) << "reading leaves it alone";
    ASSERT_TRUE(Player::shared()->saveVideoInfo("二", "d", "v2", 2));
    // Saving over an unreadable file first puts its bytes aside, so they can still be recovered;
    // the new file then starts with the new record alone.
    EXPECT_EQ(readBytes(Player::videoInfoFilePath() + ".bad"), torn);
    ASSERT_EQ(recordsOnDisk().size(), 1u);
    EXPECT_EQ(recordsOnDisk()[0]["channel"].asString(), "二");
    // No temporary file may be left behind after a successful save.
    EXPECT_FALSE(exists(Player::videoInfoFilePath() + ".tmp"));
}
