#pragma once

#include "engine/scene/Layer.h"
#include "engine/widgets/MenuItem.h"

#include <string>

namespace engine {
class Scale9Sprite;
class Sprite;
class Touch;
}
struct VideoData;

// One tile of a carousel of videos: the cover with its border, a mask, a
// grey veil for tiles away from the centre, a play mark and the title. A
// short tap calls the target; a drag belongs to the carousel.
class VideoNode : public engine::Layer {
public:
    static constexpr int kTouchPriority = -1000;
    static constexpr float kTapInches = 0.04375f;

    // Null when the cover cannot be shown.
    [[nodiscard]] static VideoNode* createWithVideoData(const VideoData& data, engine::Ref* target, engine::SEL_MenuHandler selector);

    ~VideoNode() override;
    [[nodiscard]] bool initWithVideoData(const VideoData& data, engine::Ref* target, engine::SEL_MenuHandler selector);

    engine::Ref* getTarget() const { return m_target; }
    engine::SEL_MenuHandler getSelector() const { return m_selector; }
    const std::string& getVideoPath() const { return m_videoPath; }
    void setGreyOpacity(std::uint8_t opacity);
    std::uint8_t getGreyOpacity() const;
    void onPlayButtonDown();
    bool isHighlighted() const;
    bool isMoving() const { return m_moving; }

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

private:
    void setHighlighted(bool highlighted);
    float dragInches(engine::Touch* touch) const;

    engine::Ref* m_target = nullptr; // not owned
    engine::SEL_MenuHandler m_selector = nullptr;
    std::string m_videoPath;
    engine::Scale9Sprite* m_highlightedBorder = nullptr;
    engine::Scale9Sprite* m_normalBorder = nullptr;
    engine::Sprite* m_grey = nullptr;
    engine::Point m_touchStart;
    bool m_moving = false;
};
