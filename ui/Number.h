#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Texture2D;
}

// One digit of a rolling number: a 33 x 36 window onto a vertical strip of
// the digits 0 to 9 that rolls upward to a new digit like a mechanical
// counter.
class Number : public engine::Sprite {
public:
    static constexpr const char* kStripFile = "res/image/pillNum.png";
    static constexpr const char* kTextureKey = "_ROLLNUM_TEXTURE";
    static constexpr int kDigitWidth = 33;
    static constexpr int kDigitHeight = 36;
    // Rows of the strip per timer tick, and the tick.
    static constexpr int kRollStep = 8;
    static constexpr float kTickSeconds = 0.01f;

    enum class RollDirection { Up, Down };

    explicit Number(int style = 0);
    ~Number() override;
    [[nodiscard]] bool init() override;

    // Rolls from the digit shown last to d (0 to 9; others are clamped).
    void setNumber(int digit);
    int getDigit() const { return m_lastDigit; }
    int getStyle() const { return m_style; }
    // Strip row at the top of the window now, and where the roll ends.
    int getCurrentY() const { return m_currentY; }
    int getTargetY() const { return m_targetY; }
    bool isRolling() const;

private:
    void tick(float dt);

    engine::RefPtr<engine::Texture2D> m_strip; // retained
    int m_style = 0;
    int m_lastDigit = 0;
    int m_currentY = 0;
    int m_targetY = 0;
    // Kept for a downward roll, which nothing asks for.
    int m_downStep = 0;
    RollDirection m_direction = RollDirection::Up;
};
