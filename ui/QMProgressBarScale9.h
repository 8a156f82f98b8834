/*
 * Declares a bar that keeps its value, maximum and original insets beside the two pictures, so
 * that its width can be worked out again whenever one of them changes.
 */
#pragma once

#include "ui/ProgressTween.h"
#include "ui/QMLayer.h"

namespace engine {
class Scale9Sprite;
class Sprite;
}

// A progress bar whose bar is a nine-slice picture stretched to the
// progress over a background; both pictures are sprite frames.
class QMProgressBarScale9 : public QMLayer {
public:
    static QMProgressBarScale9* progressBarWithBgAndSize(const char* backgroundFrameName, const char* barFrameName,
                                                         const engine::Rect& capInsets, unsigned max);

    // Must succeed before setProgress is called, since that uses the bar without a null check.
    [[nodiscard]] virtual bool initWithBgAndSize(const char* backgroundFrameName, const char* barFrameName,
                                   const engine::Rect& capInsets, unsigned max);

    void setProgress(float value);
    float getProgress() const { return m_progress; }
    void setProgressMax(unsigned max);
    void progressTo(float target, float seconds);
    bool isAnimating() const { return m_tween.isRunning(); }
    void setColor(const engine::Color3B& colour) override;

    engine::Scale9Sprite* getBar() const { return m_bar; }
    void update(float dt) override;

private:
    engine::Size m_size;
    engine::Sprite* m_background = nullptr;
    engine::Scale9Sprite* m_bar = nullptr;
    // The insets as given; the bar's own are replaced while it is narrow and restored from here.
    engine::Rect m_capInsets;
    unsigned m_max = 0;
    // Never above m_max after setProgress, but it may be negative.
    float m_progress = 0;
    ProgressTween m_tween;
};
