#pragma once

#include <string>

// The shelf's view of one deck.
struct SimpleChannel {
    std::string name;
    int order = 0;
    int price = 0;
    std::string size; // online decks only
    bool played = false;
    int online = 0;  // 1 for a deck announced by the updater
    std::string url; // online decks only: the cover picture's address
};
