/*
 * Draws a value as a share of a maximum by cutting the bar's picture, placing the head at the cut
 * and rewriting the text. Changes of value and maximum end in setProgress. An animation starts in
 * progressTo, takes its values from the tween in update and passes them to applyValue, which
 * reports break points before drawing. A direct setProgress reports none.
 */
#include "ui/QMProgressBar.h"

#include "framework/QMFunctions.h"

#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"

#include <algorithm>

using namespace engine;

QMProgressBar* QMProgressBar::progressBarWithBgAndSize(Sprite* background, Sprite* bar, Sprite* head,
                                                       QMProgressBarStyle style, const char* fontName, float fontSize,
                                                       unsigned max)
{
    auto* progressBar = new QMProgressBar();
    if (!progressBar->initWithBgAndSize(background, bar, head, style, fontName, fontSize, max)) {
        delete progressBar;
        return nullptr;
    }
    progressBar->autorelease();
    return progressBar;
}

bool QMProgressBar::initWithBgAndSize(Sprite* background, Sprite* bar, Sprite* head, QMProgressBarStyle style,
                                      const char* fontName, float fontSize, unsigned max)
{
    if (!QMLayer::init() || !background || !bar)
        return false;
    // A layer normally ignores its anchor point when positioned; this makes the bar sit by its
    // anchor as a sprite does.
    ignoreAnchorPointForPosition(false);
    m_size = background->getContentSize();
    setContentSize(m_size);
    m_background = background;
    m_bar = bar;
    m_head = head;
    m_style = style;
    m_max = max;
    Point centre(m_size.width / 2, m_size.height / 2);
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(centre);
    bar->setAnchorPoint(Point(0.5f, 0.5f));
    bar->setPosition(centre);
    // The uncut rectangle is saved before the first cut. Later cuts are worked out from it, so
    // they do not build on one another.
    m_fullRect = bar->getTextureRect();
    addChild(background);
    addChild(bar);
    if (head) {
        // With the anchor at the left edge, the head's x is where it begins.
        head->setAnchorPoint(Point(0, 0.5f));
        addChild(head);
    }
    if (style != QMProgressBarStyleNoLabel) {
        m_label = LabelTTF::create("", fontName ? fontName : "", fontSize);
        m_label->setAnchorPoint(Point(0.5f, 0.5f));
        m_label->setPosition(centre);
        addChild(m_label);
    }
    // This comes last because it uses the sprites, the full rectangle and the label set up above.
    setProgress(0);
    return true;
}

void QMProgressBar::setProgress(float value)
{
    // Only the upper end is cut here. A negative value is kept as the progress but drawn with zero
    // width.
    m_progress = std::min(value, static_cast<float>(m_max));
    // With a full width of 200 and a max of 50, a progress of 20 gives 80. A max of 0 gives an
    // empty bar and avoids the division.
    float width = m_max > 0 ? m_progress * m_fullRect.size.width / static_cast<float>(m_max) : 0;
    width = std::max(0.0f, width);
    // The full size is passed along so that the sprite's box does not shrink with the cut. At 80
    // of 200, the picture covers 60 to 140 of that box.
    m_bar->setTextureRect(Rect(m_fullRect.origin.x, m_fullRect.origin.y, width, m_fullRect.size.height),
                          m_bar->isTextureRectRotated(), m_fullRect.size);
    // The cut picture stays centred in the full box: this puts it at 0..w.
    m_bar->setPosition(Point(width / 2, m_bar->getPositionY()));
    if (m_head) {
        float headWidth = m_head->getContentSize().width;
        // The head shows only when the bar is longer than it and there is room for it on the
        // right. With a bar and background 200 wide and a head of 10, that means widths above 10
        // and up to 190. It then overlaps the bar's end by 1.
        bool fits = width > headWidth && getContentSize().width >= width + headWidth;
        m_head->setVisible(fits);
        if (fits)
            m_head->setPosition(Point(width - 1, m_size.height / 2));
    }
    if (!m_label)
        return;
    // The fraction is dropped, so 9.8 shows as 9; with a max of 90, a progress of 30.7 leaves 60
    // seconds on the clock.
    int progress = static_cast<int>(m_progress);
    switch (m_style) {
    case QMProgressBarStyleValue: m_label->setString(QMFormat("%d/%d", progress, static_cast<int>(m_max))); break;
    case QMProgressBarStylePercent:
        m_label->setString(
            QMFormat("%d%%", m_max > 0 ? static_cast<int>(m_progress * 100 / static_cast<float>(m_max)) : 0));
        break;
    case QMProgressBarStyleTimeLeft:
        m_label->setString(QMStringFromSecondsClockStyle(static_cast<int>(m_max) - progress));
        break;
    case QMProgressBarStyleNoLabel: break;
    }
}

void QMProgressBar::setProgressMax(unsigned max)
{
    m_max = max;
    // Applies the new limit to the current value. Going from 80 of 100 to a max of 50 cuts the
    // progress to 50, and raising the max again does not bring 80 back.
    setProgress(m_progress);
}

void QMProgressBar::progressTo(float target, float seconds)
{
    if (!m_tween.start(m_progress, target, seconds, m_max))
        return;
    // An earlier animation may still have its update scheduled, so that is removed before
    // scheduling again.
    unscheduleUpdate();
    scheduleUpdate();
}

void QMProgressBar::applyValue(float value)
{
    if (m_breakTarget && m_breakSelector)
        for (std::size_t i = 0; i < m_breakPoints.size(); ++i) {
            // A point counts when the step passes or lands on it while rising: from 10 to 30,
            // points 20 and 30 are reported but 10 is not. Falling values report nothing. During
            // the call getProgress still gives the value from before the step.
            float point = static_cast<float>(m_breakPoints[i]);
            if (m_progress < point && point <= value)
                (m_breakTarget->*m_breakSelector)(this, static_cast<int>(i));
        }
    setProgress(value);
}

void QMProgressBar::update(float dt)
{
    bool finished = false;
    std::optional<float> value = m_tween.step(dt, finished);
    // Unscheduling comes before the last value is applied. A break callback can then start a new
    // progressTo without having its schedule removed here.
    if (finished)
        unscheduleUpdate();
    if (value)
        applyValue(*value);
}

void QMProgressBar::setBreakPoints(const int* points, int count, Ref* target, SEL_QMProgressBreak selector)
{
    m_breakPoints.clear();
    // A null list or a count of zero or less leaves no break points.
    if (points)
        m_breakPoints.assign(points, points + std::max(0, count));
    m_breakTarget = target;
    m_breakSelector = selector;
}

void QMProgressBar::setProgressLabelColor(const Color3B& colour)
{
    if (m_label)
        m_label->setColor(colour);
}

void QMProgressBar::setColor(const Color3B& colour)
{
    // The layer itself keeps its colour: only the bar is tinted.
    if (m_bar)
        m_bar->setColor(colour);
    if (m_head)
        m_head->setColor(colour);
}
