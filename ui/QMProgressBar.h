#pragma once

#include "ui/ProgressTween.h"
#include "ui/QMLayer.h"

#include <string>
#include <vector>

namespace engine {
class LabelTTF;
class Sprite;
}

class QMProgressBar;

enum QMProgressBarStyle : int {
    // "progress/max"
    QMProgressBarStyleValue = 0,
    // "n%"
    QMProgressBarStylePercent = 1,
    // the time left (max - progress seconds) as a clock
    QMProgressBarStyleTimeLeft = 2,
    QMProgressBarStyleNoLabel = 3,
};

// Called with the bar and the index of the break point passed.
using SEL_QMProgressBreak = void (engine::Ref::*)(QMProgressBar* bar, int index);
#define qmprogressbreak_selector(SELECTOR) static_cast<::SEL_QMProgressBreak>(&SELECTOR)

// A progress bar: a background, a bar whose picture is cut to the progress,
// an optional head at the bar's end and an optional text. It can animate to
// a value and call back as the value passes break points.
class QMProgressBar : public QMLayer {
public:
    // The sprites become the bar's children; head may be null.
    static QMProgressBar* progressBarWithBgAndSize(engine::Sprite* background, engine::Sprite* bar,
                                                   engine::Sprite* head, QMProgressBarStyle style,
                                                   const char* fontName, float fontSize, unsigned max);

    [[nodiscard]] virtual bool initWithBgAndSize(engine::Sprite* background, engine::Sprite* bar, engine::Sprite* head,
                                   QMProgressBarStyle style, const char* fontName, float fontSize, unsigned max);

    // Cut to max.
    void setProgress(float value);
    float getProgress() const { return m_progress; }
    void setProgressMax(unsigned max);
    unsigned getProgressMax() const { return m_max; }
    void progressTo(float target, float seconds);
    bool isAnimating() const { return m_tween.isRunning(); }

    // Not retained; replaces the list and the callback.
    void setBreakPoints(const int* points, int count, engine::Ref* target, SEL_QMProgressBreak selector);
    void setProgressLabelColor(const engine::Color3B& colour);
    // Colours the bar and the head.
    void setColor(const engine::Color3B& colour) override;

    engine::Sprite* getBar() const { return m_bar; }
    engine::Sprite* getHead() const { return m_head; }
    engine::LabelTTF* getLabel() const { return m_label; }

    void update(float dt) override;

private:
    void applyValue(float value);

    engine::Size m_size;
    engine::Sprite* m_background = nullptr;
    engine::Sprite* m_bar = nullptr;
    engine::Sprite* m_head = nullptr;
    QMProgressBarStyle m_style = QMProgressBarStyleValue;
    engine::LabelTTF* m_label = nullptr;
    unsigned m_max = 0;
    float m_progress = 0;
    ProgressTween m_tween;
    engine::Rect m_fullRect;
    std::vector<int> m_breakPoints;
    engine::Ref* m_breakTarget = nullptr;
    SEL_QMProgressBreak m_breakSelector = nullptr;
};
