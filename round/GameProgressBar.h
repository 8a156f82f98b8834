#pragma once

#include "engine/scene/Node.h"

namespace engine {
class ProgressTimer;
class Sprite;
}

// The round's timer bar: fills from the left as the time passes, with a
// face riding on its filling edge that shows the round's mood.
class GameProgressBar : public engine::Node {
public:
    [[nodiscard]] static GameProgressBar* create();
    [[nodiscard]] bool init() override;

    void setTotalLenth(float seconds) { m_totalLength = seconds; }
    float getTotalLenth() const { return m_totalLength; }
    void setProgress(float secondsLeft);

    void setNormalState();
    void setComboState();
    void setEndState();

    engine::ProgressTimer* getProgressTimer() const { return m_progressTimer; }
    engine::Node* getFaceHolder() const { return m_faceHolder; }
    engine::Sprite* getNormalFace() const { return m_normalFace; }
    engine::Sprite* getEndFace() const { return m_endFace; }
    engine::Node* getComboFace() const { return m_comboFace; }
    float getBarWidth() const { return m_barWidth; }

private:
    void showFaces(bool normal, bool combo, bool end);

    float m_totalLength = 0;
    float m_barWidth = 0;
    engine::ProgressTimer* m_progressTimer = nullptr;
    engine::Node* m_faceHolder = nullptr;
    engine::Sprite* m_normalFace = nullptr;
    engine::Sprite* m_endFace = nullptr;
    engine::Node* m_comboFace = nullptr;
};
