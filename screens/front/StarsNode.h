#pragma once

#include "ui/QMLayer.h"

#include <vector>

namespace engine {
class Sprite;
class SpriteBatchNode;
}

enum TQStarSize : int {
    TQStarSizeSmall = 0,   // small stars
    TQStarSizeLantern = 1, // lanterns
};

// A band of stars or lanterns hanging on strings of random lengths, each
// swaying up and down forever once it has dropped in. Its frames come from
// "res/texture/channels.png", loaded into the frame cache by the screen.
class StarsNode : public QMLayer {
public:
    static constexpr const char* kDefaultActionKey = "default_action";
    static constexpr int kStringTag = 0;
    static constexpr int kStarTag = 1;

    [[nodiscard]] static StarsNode* createWithStarSize(TQStarSize size, float width);

    [[nodiscard]] virtual bool initWithStarSize(TQStarSize size, float width);

    // Every item up to half the window's height.
    void hide();
    void runAnimationShowIn(float delay);

    TQStarSize getStarSize() const { return m_size; }
    // The holders of the hanging items, left to right.
    const std::vector<engine::Sprite*>& getItems() const { return m_items; }

private:
    TQStarSize m_size = TQStarSizeSmall;
    engine::SpriteBatchNode* m_batch = nullptr;
    std::vector<engine::Sprite*> m_items; // children of the batch
};
