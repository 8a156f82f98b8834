#pragma once

#include "game/SponsoredWordSource.h"

// Hands the rounds the sponsored-word service's words; without the service
// no deck has any.
class TQAdWordSource : public SponsoredWordSource {
public:
    static TQAdWordSource* shared();

    bool hasAdOfChannel(const std::string& deckName) override;
    Question currentAdOfChannel(const std::string& deckName) override;
    void setAdShowedOfChannel(const std::string& deckName) override;
};
