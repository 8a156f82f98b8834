#pragma once

#include <string>

// One word of a deck: what the friends see, the hint under it and an optional
// picture. Sponsored words are the only ones with isAd set.
struct Question {
    Question() = default;
    Question(std::string wordText, std::string remarkText, std::string imageName)
        : word(std::move(wordText)), remark(std::move(remarkText)), image(std::move(imageName))
    {
    }

    std::string word;
    std::string remark;
    std::string image;
    bool isAd = false;
};
