#pragma once

#include "round/result/ShareTag.h"

#include "engine/base/Ref.h"

#include <string>

// One share: checks the channel's app (and the partner's authorisation),
// then hands a picture or an uploaded video's page to the channel's bridge.
// Results come back through the bridges' listeners, never through here.
class ShareManager : public engine::Ref {
public:
    [[nodiscard]] static ShareManager* create();

    [[nodiscard]] virtual bool init() { return true; }
    virtual ShareTag getCurShareChannel() const { return m_channel; }
    virtual void setCurShareChannel(ShareTag channel) { m_channel = channel; }

    // False when the channel's app is missing or not authorised (the bridge
    // shows its own prompt); true for a channel without an app.
    bool checkShareApp();
    void shareImage(ShareTag channel, const std::string& picturePath);
    // The channel must have been set first.
    void shareVideo(const std::string& url, const std::string& thumbnailPath, int correctCount);
    // The thumbnail with a play mark, saved as "privity.png"; "" on failure.
    static std::string videoImageWithPlayButton(const std::string& thumbnailPath);
    // The microblog gets the page URL without its encoded title.
    static std::string weiboShareUrl(const std::string& url);
    static std::string downloadPageUrl();

private:
    ShareManager() = default;

    ShareTag m_channel = ShareTagNone;
};
