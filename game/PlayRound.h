#pragma once

#include "game/Question.h"
#include "game/QuestionResult.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class String;
}
struct Card;
class SponsoredWordSource;

// The round being played, or the last one: deck, words, verdicts, the round
// screen's counts and the rapport score.
class PlayRound {
public:
    static PlayRound* shared();
    // Forgets the round (tests).
    static void destroyInstance();

    PlayRound() = default;
    virtual ~PlayRound() = default;
    PlayRound(const PlayRound&) = delete;
    PlayRound& operator=(const PlayRound&) = delete;

    [[nodiscard]] virtual bool init();
    virtual const std::string& getChannel() const { return m_channel; }
    virtual void setChannel(const std::string& channel) { m_channel = channel; }
    virtual bool getIsTrial() const { return m_isTrial; }
    virtual void setIsTrial(bool trial) { m_isTrial = trial; }
    virtual bool getIsFirstPlay() const { return m_isFirstPlay; }
    virtual void setIsFirstPlay(bool first) { m_isFirstPlay = first; }
    virtual int getFaceCount() const { return m_faceCount; }
    virtual void setFaceCount(int count) { m_faceCount = count; }
    virtual int getThreeComboTimes() const { return m_threeComboTimes; }
    virtual void setThreeComboTimes(int times) { m_threeComboTimes = times; }
    virtual int getFourComboTimes() const { return m_fourComboTimes; }
    virtual void setFourComboTimes(int times) { m_fourComboTimes = times; }

    // A null card is a deck of the tables; a custom deck plays the deck
    // selected on the shelf.
    void newRound(const std::string& deckName, bool isTrial, const Card* card);
    // Both do nothing once the words have run out.
    void judge(bool correct);
    void jumpThisQuestion();

    // The current word's texts (autoreleased); "" when there is none.
    engine::String* currentQuestionWord() const;
    engine::String* currentQuestionRemark() const;
    engine::String* currentQuestionImgName() const;
    bool currentQuestionIsAd() const;
    // Past the end it starts over at the first word.
    std::string currentQuestion();
    bool isNoWords() const { return m_index >= m_questions.size(); }

    const std::vector<Question>& getQuestions() const { return m_questions; }
    const std::vector<QuestionResult>& getResults() const { return m_results; }
    std::size_t getIndex() const { return m_index; }
    int getCorrectCnt() const;
    int getAllCnt() const { return static_cast<int>(m_results.size()); }

    // Rounds played of the deck (per-deck counter) is 0 or less.
    bool isFirstPlay(const std::string& deckName) const;
    // The flag "Trial" + name (no caller).
    bool hasPlayedAllTrialCards(const std::string& name) const;

    float getPlayTime() const { return m_playTime; }
    void setPlayTime(float seconds) { m_playTime = seconds; }
    void setCurCorrectNum(unsigned count);
    unsigned getCurCorrectNum() const;
    void setIsInMemory(bool inMemory) { m_isInMemory = inMemory; }

    std::string getResultDesc() const;
    // 0 to 99; every call draws anew.
    int getPrivity() const;
    std::string getPrivityDescription(unsigned score) const;

    // Where sponsored words come from (not owned); none by default.
    void setSponsoredWordSource(SponsoredWordSource* source) { m_adSource = source; }
    SponsoredWordSource* getSponsoredWordSource() const { return m_adSource; }

private:
    const Question* current() const;

    std::string m_channel;
    bool m_isTrial = false;
    bool m_isFirstPlay = false;
    int m_faceCount = 0;
    int m_threeComboTimes = 0;
    int m_fourComboTimes = 0;
    std::vector<Question> m_questions;
    std::vector<QuestionResult> m_results;
    std::size_t m_index = 0;
    std::vector<std::vector<std::string>> m_comments;
    float m_playTime = 0;
    bool m_isInMemory = false;
    unsigned m_memoryCorrectCount = 0;
    SponsoredWordSource* m_adSource = nullptr;
};
