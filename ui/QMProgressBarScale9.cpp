/*
 * Turns a value between 0 and a maximum into the drawn width of a nine-slice bar over its
 * background. Direct calls, a changed maximum and the running tween all end in setProgress, which
 * clamps the value and resizes the bar. The tween is advanced by update, which stays scheduled
 * until the tween reports its end.
 */
#include "ui/QMProgressBarScale9.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"

#include <algorithm>

using namespace engine;

QMProgressBarScale9* QMProgressBarScale9::progressBarWithBgAndSize(const char* backgroundFrameName,
                                                                   const char* barFrameName, const Rect& capInsets,
                                                                   unsigned max)
{
    auto* bar = new QMProgressBarScale9();
    if (!bar->initWithBgAndSize(backgroundFrameName, barFrameName, capInsets, max)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool QMProgressBarScale9::initWithBgAndSize(const char* backgroundFrameName, const char* barFrameName,
                                            const Rect& capInsets, unsigned max)
{
    if (!QMLayer::init() || !backgroundFrameName || !barFrameName)
        return false;
    m_background = Sprite::createWithSpriteFrameName(backgroundFrameName);
    m_bar = Scale9Sprite::createWithSpriteFrameName(barFrameName, capInsets);
    if (!m_background || !m_bar)
        return false;
    ignoreAnchorPointForPosition(false);
    m_size = m_background->getContentSize();
    setContentSize(m_size);
    m_capInsets = capInsets;
    m_max = max;
    m_background->setAnchorPoint(Point(0.5f, 0.5f));
    m_background->setPosition(Point(m_size.width / 2, m_size.height / 2));
    m_bar->setAnchorPoint(Point(0, 0.5f));
    m_bar->setPosition(Point(0, m_size.height / 2));
    addChild(m_background);
    addChild(m_bar);
    // Comes last because setProgress reads m_size, m_capInsets and m_max and writes to m_bar.
    setProgress(0);
    return true;
}

void QMProgressBarScale9::setProgress(float value)
{
    m_progress = std::min(value, static_cast<float>(m_max));
    // Half of a maximum of 200 over a background 300 wide gives 150. A negative progress is stored
    // as it is but drawn with width 0, and a maximum of 0 skips the division.
    float width = m_max > 0 ? std::max(0.0f, m_progress * m_size.width / static_cast<float>(m_max)) : 0;
    // Narrower than its two caps, the picture gives up part of its centre.
    if (m_capInsets.origin.x * 2 > width)
        m_bar->setCapInsets(Rect(width, m_capInsets.origin.y, 2 * m_capInsets.origin.x + m_capInsets.size.width - width,
                                 m_capInsets.size.height));
    else
        m_bar->setCapInsets(m_capInsets);
    m_bar->setPreferredSize(Size(width, m_capInsets.size.height));
}

void QMProgressBarScale9::setProgressMax(unsigned max)
{
    m_max = max;
    // Clamps again: progress 80 with a new maximum of 50 becomes 50, and raising the maximum later
    // does not bring 80 back.
    setProgress(m_progress);
}

void QMProgressBarScale9::progressTo(float target, float seconds)
{
    if (!m_tween.start(m_progress, target, seconds, m_max))
        return;
    // Leaves one update registration when a tween replaces a running one.
    unscheduleUpdate();
    scheduleUpdate();
}

void QMProgressBarScale9::update(float dt)
{
    bool finished = false;
    std::optional<float> value = m_tween.step(dt, finished);
    if (finished)
        unscheduleUpdate();
    if (value)
        setProgress(*value);
}

void QMProgressBarScale9::setColor(const Color3B& colour)
{
    if (m_bar)
        m_bar->setColor(colour);
}
