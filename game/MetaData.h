#pragma once

#include "engine/base/Ref.h"
#include "game/DrawTables.h"
#include "game/Question.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMData;
class TEA;

// The deck table and the category table (enciphered data files; the
// writable copy wins over the app's own), lookups by deck name and the
// drawing of a round's words.
class MetaData {
public:
    static constexpr const char* kRandomDeckName = "随机题卡";
    static constexpr const char* kTutorialDeckName = "教学卡";
    static constexpr const char* kCustomEntranceName = "自定义卡";

    static MetaData* shared();
    // Forgets the tables (tests); the next shared() loads them again.
    static void destroyInstance();

    MetaData();
    virtual ~MetaData();
    MetaData(const MetaData&) = delete;
    MetaData& operator=(const MetaData&) = delete;

    [[nodiscard]] virtual bool init();
    // The tables stay owned here; null when they could not be read.
    virtual QMData* getChannels() const { return m_channels; }
    virtual void setChannels(QMData* channels);
    virtual QMData* getCategory() const { return m_category; }
    virtual void setCategory(QMData* category);

    // Reads both tables again; the index dictionary stays as first built.
    void reload();

    // Lookups: a null name or one no deck has gives the defaults.
    const char* getImageNameWithChannelName(const char* name) const;
    const char* getDescripitonWithChannelName(const char* name) const;
    int getPriceWithChannelName(const char* name) const;
    int getMissionTypeWithChannelName(const char* name) const;
    int getChannelTagWithChannelName(const char* name) const;
    const QMData* channelMetaWithChannelName(const char* name) const;
    // A row of the table, or one of the cards the shelf adds itself.
    bool isTableDeckName(const std::string& name) const;

    const std::map<int, std::string>& getChannelNameByIndex() const { return m_channelNameByIndex; }
    int getAvailableWordCount() const { return m_availableWordCount; }

    // New word lists owned by the caller.
    std::vector<Question> generateQuestions(const std::string& deckName, bool isTrial);
    std::vector<Question> generateRandQuestions(bool isTrial);
    std::vector<Question> _pickQuestions(const QMData* words, unsigned n, bool isTrial);
    // False when the category cannot give n words.
    bool _pickRandQuestions(const QMData* words, int n, bool isTrial, std::vector<Question>& out);

    // The trial-category draw (no caller).
    std::vector<Question> generateQuestionsFirst(const std::string& deckName);
    bool isFirstTrialChildChannel(const std::string& name) const;

    // Called when a category was taken off the black list; by default it
    // logs the analytics event "clear_blacklist".
    void setBlackListClearedHandler(std::function<void()> handler);

private:
    using BlackListSet = WordTextSet;
    static BlackListSet blackListSet();
    // Appends n of the category's words that are not black-listed, or none.
    bool pickRandWords(std::span<const DrawTables::Word> words, int n, std::vector<const QMData*>& out);
    void loadTables();
    void releaseTables();
    void layOutTables();

    std::unique_ptr<TEA> m_cipher;
    engine::RefPtr<QMData> m_channels;
    engine::RefPtr<QMData> m_category;
    DrawTables m_drawTables;
    std::map<int, std::string> m_channelNameByIndex;
    int m_availableWordCount = 0;
    bool m_isLastDeck = false;
    // Set during a random-deck draw only.
    BlackListSet* m_drawBlackList = nullptr;
    std::function<void()> m_blackListCleared;
};
