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
    setProgress(0);
    return true;
}

void QMProgressBarScale9::setProgress(float value)
{
    m_progress = std::min(value, static_cast<float>(m_max));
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
    setProgress(m_progress);
}

void QMProgressBarScale9::progressTo(float target, float seconds)
{
    if (target > static_cast<float>(m_max)) {
        if (m_animating && m_target == static_cast<float>(m_max))
            return;
        target = static_cast<float>(m_max);
        seconds = 1;
    }
    m_target = target;
    m_duration = seconds;
    m_start = m_progress;
    m_delta = target - m_start;
    m_elapsed = 0;
    m_animating = true;
    unscheduleUpdate();
    scheduleUpdate();
}

void QMProgressBarScale9::update(float dt)
{
    m_elapsed += dt;
    if (m_elapsed >= m_duration) {
        m_animating = false;
        unscheduleUpdate();
        setProgress(static_cast<float>(static_cast<int>(m_start + m_delta)));
        return;
    }
    float value = m_elapsed * m_delta / m_duration + m_start;
    if (value >= 0)
        setProgress(value);
}

void QMProgressBarScale9::setColor(const Color3B& colour)
{
    if (m_bar)
        m_bar->setColor(colour);
}
