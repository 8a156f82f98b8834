#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class GLProgram;
class LabelTTF;
}

// The text burnt into the round's video: deck name and countdown, each word,
// the verdicts, the count at time up and the closing QR code. It is laid out
// in camera-frame pixels for a 352-pixel-wide video and scaled to the real
// frame width; on screen it stays hidden.
class OverlayLayer : public engine::Layer {
public:
    [[nodiscard]] static OverlayLayer* create();
    [[nodiscard]] bool init() override;

    void onReady();
    void onReadyCountDown(int n);
    void onStart();
    void onNext();
    void onJudge(bool correct);
    void onTimeUp();
    void onCredit();

    // The frame composer's recording program reaches the labels inside the
    // verdict groups too, two levels down.
    void setShaderProgram(engine::GLProgram* program) override;

    engine::LabelTTF* getWordLabel() const { return m_wordLabel; }
    engine::LabelTTF* getStatusLabel() const { return m_statusLabel; }
    engine::Layer* getCorrectGroup() const { return m_correctGroup; }
    engine::Layer* getPassGroup() const { return m_passGroup; }

private:
    engine::Layer* makeVerdictGroup(const char* text);
    void creditAfterTimeUp(float dt);

    int m_videoWidth = 0;
    int m_videoHeight = 0;
    float m_scale = 0;
    engine::LabelTTF* m_wordLabel = nullptr;
    engine::LabelTTF* m_statusLabel = nullptr;
    engine::Layer* m_correctGroup = nullptr;
    engine::Layer* m_passGroup = nullptr;
};
