#pragma once

#include "game/Question.h"

#include "framework/QMHttpStatus.h"

#include "engine/base/Ref.h"

#include <string>
#include <vector>

class QMData;

// Picture state of a sponsored word.
enum TQAdState : int {
    TQAdStateToFetch = 1,
    TQAdStateReady = 2,
    TQAdStateGivenUp = -99,
};

// Sponsored words: the game web server's table of words per deck, kept in
// the cache file "ad_data", with their pictures fetched one at a time into
// the cache directory. Each deck shows at most one word a local day, as a
// round's third word; after it was shown the next ready word takes its turn.
class TQAd : public engine::Ref {
public:
    static constexpr const char* kDataFile = "ad_data";
    static constexpr int kMostAttempts = 3;

    // Made on first use: loads the table, asks the server and serves the
    // rounds' sponsored words.
    static TQAd* shared();
    static TQAd* peek();
    // Forgets the service; requests under way are dropped (tests).
    static void destroyInstance();

    ~TQAd() override;

    [[nodiscard]] virtual bool init();
    // Nothing sets it.
    virtual bool getReady() const { return m_ready; }

    // The deck has a word due today whose picture is ready.
    bool HasAdOfChannel(const std::string& deckName);
    // The due word (isAd set), or an error text as the word.
    Question currentAdOfChannel(const std::string& deckName);
    // The due word counts as shown today and passes the turn.
    void setAdShowedOfChannel(const std::string& deckName);

    // Local year since 1900 × 1000 + day of the year (0 to 365).
    static int dayOfTheYear();
    // Above 0 when `newer` is the greater a.b.c version.
    static long long compareDataVersion(const std::string& older, const std::string& newer);

    // The table (null when there is none).
    const QMData* getData() const { return m_data; }

    void loadDeviceData();
    // False when there is no table or it could not be written.
    bool saveDeviceData();
    void updateData();

private:
    TQAd() = default;

    void onUpdateDataHandled(QMHttpStatus status, const char* body, int length, void* userData);
    void onUpdateImgHandled(QMHttpStatus status, const char* body, int length, void* userData);
    void updateImg(const std::string& name);
    void updateAD();
    void initData();
    void refreshFailAdData();
    void setADState(const std::string& img, int state);
    bool checkAdData(const QMData* word) const;

    // The deck's words (null when the deck has none).
    QMData* wordsOf(const std::string& deckName) const;
    // Index of the deck's due word, -1 when none is due.
    int dueWord(const std::string& deckName) const;
    // A word of the deck was shown today.
    bool shownToday(const QMData* words) const;
    static bool pictureLoads(const std::string& name);
    static std::vector<QMData*> deckMembers(QMData* table);

    engine::RefPtr<QMData> m_data;
    std::vector<std::string> m_requiredKeys;
    // The picture being fetched (one at a time).
    std::string m_pendingImg;
    bool m_ready = false;
};
