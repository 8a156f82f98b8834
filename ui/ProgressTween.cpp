/*
 * Moves a value linearly over time: start sets the ends and zeroes the clock, then step advances
 * it until finished.
 */
#include "ui/ProgressTween.h"

bool ProgressTween::start(float from, float target, float seconds, unsigned max)
{
    const float top = static_cast<float>(max);
    if (target > top) {
        // Without this, repeated calls past the maximum would keep restarting the clock.
        if (m_running && m_target == top)
            return false;
        target = top;
        seconds = 1;
    }
    m_target = target;
    m_duration = seconds;
    m_start = from;
    m_delta = target - from;
    m_elapsed = 0;
    m_running = true;
    return true;
}

std::optional<float> ProgressTween::step(float dt, bool& finished)
{
    m_elapsed += dt;
    // A zero duration ends here, ahead of the division below.
    finished = m_elapsed >= m_duration;
    if (finished) {
        m_running = false;
        return static_cast<float>(static_cast<int>(m_start + m_delta));
    }
    float value = m_elapsed * m_delta / m_duration + m_start;
    if (value < 0)
        return std::nullopt;
    return value;
}
