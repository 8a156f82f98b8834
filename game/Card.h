#pragma once

#include "game/Question.h"

#include <string>
#include <vector>

// A deck as a value: the tables' decks are not kept as cards, custom decks
// are (type 1) and live in the player's files as their JSON text.
struct Card {
    // JSON object, styled, members in key order; isAd is not written.
    std::string toJson() const;
    // Fills the card from the text when it parses as an object (missing
    // members read "" or 0) and appends its words; false otherwise.
    [[nodiscard]] bool initWithJson(const std::string& text);

    std::vector<Question>& getQuestions() { return questions; }
    const std::vector<Question>& getQuestions() const { return questions; }
    // Null when out of range.
    Question* getQuestionAtIndex(int index);
    void addQuestion(const Question& question) { questions.push_back(question); }
    // Nothing when out of range.
    void removeQuestionAtIndex(int index);

    std::string name;
    std::string coverName;
    int type = 0; // 0 deck of the tables, 1 custom deck
    int index = 0;
    std::vector<Question> questions;
};
