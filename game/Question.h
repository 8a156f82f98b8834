#pragma once

#include <string>

// One word of a deck: what the friends see, the hint under it and an optional
// picture. Sponsored words are the only ones with isAd set.
struct Question {
    Question() = default;
    Question(std::string word, std::string remark, std::string image)
        : word(std::move(word)), remark(std::move(remark)), image(std::move(image))
    {
    }

    std::string word;
    std::string remark;
    std::string image;
    bool isAd = false;
};
