/*
 * Shows a number in a bitmap font and moves it from a start to an end value as update adds up
 * frame time. Init creates the label as a child and schedules update, which unschedules itself
 * once the duration has passed.
 */
#include "ui/QMCountUpLabel.h"

// LabelBMFont.h needs the texture type complete.
#include "engine/render/Texture2D.h"
#include "engine/text/LabelBMFont.h"

#include <string>

using namespace engine;

QMCountUpLabel* QMCountUpLabel::labelWithNumberAndFont(unsigned from, unsigned to, const char* fontFile,
                                                       float duration)
{
    auto* label = new QMCountUpLabel();
    if (!label->initWithNumberAndFont(from, to, fontFile, duration)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

// A null font file or a label that cannot be created fails the init, and the factory then deletes
// the node and returns null.
bool QMCountUpLabel::initWithNumberAndFont(unsigned from, unsigned to, const char* fontFile, float duration)
{
    if (!Node::init() || !fontFile)
        return false;
    m_from = from;
    m_to = to;
    m_fontFile = fontFile;
    m_duration = duration;
    m_elapsed = 0;
    m_label = LabelBMFont::create(std::to_string(static_cast<int>(from)), m_fontFile);
    if (!m_label)
        return false;
    addChild(m_label);
    scheduleUpdate();
    return true;
}

void QMCountUpLabel::show(long long value) { m_label->setString(std::to_string(static_cast<int>(value))); }

void QMCountUpLabel::update(float dt)
{
    m_elapsed += dt;
    if (m_elapsed > m_duration) {
        // Shows the end value itself, as the truncated steps below may stop short of it.
        show(m_to);
        unscheduleUpdate();
        return;
    }
    // Signed, so that counting down works too.
    double span = static_cast<double>(m_to) - static_cast<double>(m_from);
    // From 10 to 4 over 2 seconds, after 1 second: 10 + (-6) * 1 / 2 = 7.
    show(static_cast<long long>(m_from + span * m_elapsed / m_duration));
}
