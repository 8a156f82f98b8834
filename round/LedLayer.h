#pragma once

#include "engine/scene/Layer.h"

// The border of blinking bulbs round the screen edge shown while a combo
// bonus freezes the clock. Neighbouring bulbs alternate, and every bulb
// changes every 0.5 s.
class LedLayer : public engine::Layer {
public:
    static constexpr int kFirstBulbTag = 100;

    [[nodiscard]] static LedLayer* create();
    [[nodiscard]] bool init() override;

    int getBulbCount() const { return m_bulbCount; }
    bool getPhase() const { return m_phase; }

private:
    void addBulb(float x, float y);
    void updateUI();
    void alternateLed(float dt);

    int m_bulbCount = 0;
    bool m_phase = true;
};
