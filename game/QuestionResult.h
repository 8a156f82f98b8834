#pragma once

#include <string>

// One judged word of a round.
struct QuestionResult {
    std::string word;
    std::string remark;
    bool correct = false;
};
