#pragma once

#include "game/Question.h"

#include <string>

// Where a round gets the sponsored word of its deck. The sponsored-word
// service implements it; rounds have none until one is set.
class SponsoredWordSource {
public:
    virtual ~SponsoredWordSource() = default;
    // True when the deck has a sponsored word due today.
    virtual bool hasAdOfChannel(const std::string& deckName) = 0;
    // The deck's current sponsored word (isAd set); asked only after
    // hasAdOfChannel said yes.
    virtual Question currentAdOfChannel(const std::string& deckName) = 0;
    // The word was shown: it counts for today and passes the turn.
    virtual void setAdShowedOfChannel(const std::string& deckName) = 0;
};
