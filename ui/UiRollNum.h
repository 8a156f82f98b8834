#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <vector>

class Number;

// Where the digits stand against the number position: centred on it, or
// starting from it.
enum EAlignment {
    EAlignmentLeft = 0,
    EAlignmentRight = 1,
    EAlignmentCenter = 2,
};

// A non-negative whole number as a row of rolling digits (the pill
// counters): a digit that grows rolls up through the digits between.
class UiRollNum : public engine::Layer {
public:
    static constexpr float kDigitSpacing = 20;
    static constexpr int kDigitZOrder = 100;

    [[nodiscard]] static UiRollNum* create();
    [[nodiscard]] bool init() override;

    virtual int getNumber() const { return m_number; }
    // A negative number shows as 0.
    virtual void setNumber(int number);
    virtual int getStyle() const { return m_style; }
    virtual void setStyle(int style) { m_style = style; }
    virtual const engine::Point& getnumPosition() const { return m_numPosition; }
    virtual void setnumPosition(const engine::Point& position) { m_numPosition = position; }
    virtual EAlignment getAlignment() const { return m_alignment; }
    virtual void setAlignment(EAlignment alignment) { m_alignment = alignment; }

    // Decimal digits of n (1 for n <= 0).
    static int getNumbs(int n);
    float getRollNumWidth() const;
    void clearEffect();

    // Least significant first.
    const std::vector<engine::RefPtr<Number>>& getDigits() const { return m_digits; }

private:
    void rebuildEffect();
    void addDigits(int count);

    int m_number = 0;
    engine::Point m_numPosition;
    std::vector<engine::RefPtr<Number>> m_digits;
    int m_style = 0;
    EAlignment m_alignment = EAlignmentCenter;
};
