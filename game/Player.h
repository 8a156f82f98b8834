#pragma once

#include "engine/base/Ref.h"
#include "game/Card.h"
#include "game/SimpleChannel.h"
#include "game/TQTypes.h"
#include "game/VideoInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Json {
class Value;
}
class OnlineDeckSource;
class QMData;

// Everything the game remembers about the player: the enciphered save with
// deck lists, pills and mission states; the custom decks; the saved-video
// records; the shelf's deck lists. Setters change memory only: callers save.
class Player {
public:
    static constexpr std::size_t kBlackListSize = 150;

    static Player* shared();
    // Forgets everything in memory (tests); the next shared() starts anew.
    static void destroyInstance();

    Player();
    virtual ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    [[nodiscard]] virtual bool init();
    virtual TQFreshPlayerState getFreshPlayerState() const;
    virtual void setFreshPlayerState(TQFreshPlayerState state);
    virtual bool getReviewSwitch() const;
    virtual void setReviewSwitch(bool on);
    virtual bool getFirstTimeLaunch() const { return m_firstTimeLaunch; }
    virtual int getPlayCount() const { return m_playCount; }
    virtual void setPlayCount(int count) { m_playCount = count; }

    // --- the save ---
    // Once, at start-up: true on a first launch, false otherwise and when
    // already loaded. A save that is present but cannot be read is moved
    // aside to "save.qjs.bad" and the game starts fresh, keeping the
    // writable resources (custom decks, downloads).
    [[nodiscard]] bool load();
    bool isFirstTimeLaunch() const { return m_firstTimeLaunch; }
    bool isLoaded() const { return m_loaded; }
    // False when "save.qjs" could not be written.
    bool save();
    bool hasData();

    // Key text of the save and the custom-deck files, made from the device
    // id each time; never stored.
    static std::string getKeyForTEA();
    static std::string saveFilePath();
    // a.b.c.d -> a*10^12 + b*10^8 + c*10^4 + d; empty pieces skipped. A
    // piece outside its field (a above 9223371, the others above 9999, or
    // negative) gives 0, as the sum would not fit.
    static std::int64_t versionNumber(const std::string& version);
    // The user-default key of a deck's round counter: the deck name itself
    // for decks of the tables (and the shelf's own cards), "custom:" + name
    // for anything else, so a typed name can never hit another setting.
    static std::string roundCounterKey(const std::string& deckName);
    static bool qmArrayHasStringElement(const QMData* array, const std::string& text);

    int getPills() const;
    void setPills(int pills);
    void addPills(int pills);
    bool getNeedClickFace() const;
    void setNeedClickFace(bool need);
    TQVDMissionState getVDMissionState() const;
    void setVDMissionState(TQVDMissionState state);
    TQShareMissionState getShareMissionState() const;
    void setShareMissionState(TQShareMissionState state);
    TQShareMissionStatus getCurrentShareMissionStatus() const;
    void setCurrentShareMissionStatus(TQShareMissionStatus status);
    bool getReadAgreement() const;
    void setReadAgreement(bool read);

    void addBoughtChannel(const std::string& name);
    bool isChannelBought(const std::string& name) const;
    // The deck loses its new mark: it joins the played decks once.
    void removeNewChannel(const std::string& name);
    void addNewChannel(const std::string& name);
    bool checkIsNewPackWithName(const std::string& name) const;
    const std::vector<std::string>& getBoughtChannels() const { return m_boughtChannels; }
    const std::vector<std::string>& getNewChannels() const { return m_newChannels; }
    const std::vector<std::string>& getPlayedChannels() const { return m_playedChannels; }

    // Adds one to the deck's round counter and flushes the store.
    void statisticPlayedRound(const std::string& deckName);

    int getBundleResourceVersion() const;
    int getDownloadResourceVersion() const;
    void clearDownloadedCards();
    void upgradeSavedData();
    void reload();

    // --- black list: recently played words, newest first ---
    void addToBlackList(const std::string& word);
    bool isInBlackList(const std::string& word) const;
    void eraseBlackListByName(const std::string& word);
    void eraseBlackList();
    const std::vector<std::string>& getBlackList() const { return m_blackList; }

    // --- the shelf's deck lists ---
    // An empty list for a type out of range.
    const std::vector<SimpleChannel>& channelArrayWithType(int type) const;
    int getChannelsCount(int type) const;
    // Out of range: "" / 0 / false.
    std::string getChannelName(int type, int index) const;
    int getChannelPrice(int type, int index) const;
    std::string getChannelCoverURL(int type, int index) const;
    std::string getChannelCoverSize(int type, int index) const;
    bool getChannelIsNew(int type, int index) const;
    void updateChannelsArray();
    void reloadNewChannelsData();
    // The resource updater's announced decks (not owned); none by default.
    void setOnlineDeckSource(OnlineDeckSource* source) { m_onlineDecks = source; }

    // --- custom decks ---
    static std::string customCardsDirectory();
    static bool isCustomCardFileName(const std::string& name);
    void loadCustomCardsAndFiles();
    std::vector<Card>& getCustomCards() { return m_customCards; }
    Card* getCustomCardAtIndex(int index);
    std::vector<std::string>& getCustomCardFiles() { return m_customCardFiles; }
    void addCustomCard(const Card& card) { m_customCards.push_back(card); }
    void addCustomCardFiles(const std::string& name) { m_customCardFiles.push_back(name); }
    void removeCustomCardFilesAtIndex(int index);
    void removeCustomCardAtIndex(int index);
    bool saveCustomCardFiles();
    bool saveCustomCards();
    bool saveCustomCardsAndFiles();

    // --- saved-video records ---
    static std::string videoInfoFilePath();
    // Appends one record with a copy of the round's word-time file. A file
    // that does not parse is kept as "information.json.bad" first.
    bool saveVideoInfo(const VideoInfo& info);
    bool saveVideoInfo(const std::string& channel, const std::string& date, const std::string& videoUrl,
                       int correctCount);
    void generateVideoInfoVec();
    // Null before the first generateVideoInfoVec.
    std::vector<VideoInfo>* getVideoInfo() { return m_videoInfo.get(); }
    // Where the round's word-time file is; by default external storage's
    // "tumblequiz_slice".
    void setWordTimePathSource(std::function<std::string()> source) { m_wordTimePath = std::move(source); }

    // The custom deck last tapped on the shelf.
    int currentCustomCardIndex = 0;

private:
    void freshSave();
    void readListsFromSave();
    void writeListsToSave();
    std::vector<std::string> stringList(const char* key) const;
    void setStringList(const char* key, const std::vector<std::string>& list);
    int intValue(const char* key, int fallback) const;
    void setIntValue(const char* key, int value);
    void setBoolValue(const char* key, bool value);
    bool appendVideoRecord(const Json::Value& record);

    engine::RefPtr<QMData> m_save;
    std::vector<std::string> m_boughtChannels;
    std::vector<std::string> m_newChannels;
    std::vector<std::string> m_playedChannels;
    std::vector<std::string> m_blackList;
    bool m_firstTimeLaunch = false;
    bool m_loaded = false;
    int m_playCount = 0;
    std::array<std::vector<SimpleChannel>, TQChannelTypeCount> m_channelLists;
    OnlineDeckSource* m_onlineDecks = nullptr;
    std::vector<Card> m_customCards;
    std::vector<std::string> m_customCardFiles;
    std::unique_ptr<std::vector<VideoInfo>> m_videoInfo;
    std::function<std::string()> m_wordTimePath;
};
