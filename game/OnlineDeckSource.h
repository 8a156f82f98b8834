#pragma once

#include <string>
#include <vector>

// A deck announced by the resource updater that is not downloaded yet.
struct OnlineDeck {
    std::string name;
    std::string url; // cover picture
    int channelTag = 0;
};

// What the shelf lists need from the resource updater's version reply.
class OnlineDeckSource {
public:
    virtual ~OnlineDeckSource() = default;
    virtual bool hasNewResourcesVersion() = 0;
    // The reply's "size" text.
    virtual std::string packageSize() = 0;
    // The reply's "new_cards".
    virtual std::vector<OnlineDeck> newCards() = 0;
};
