#pragma once

#include <optional>

// The timed move of a progress bar's value, shared by the framework's bars:
// linear from the current value to a target, a target past the maximum is
// cut to it and takes 1 s, and the last step lands on a whole number.
class ProgressTween {
public:
    // False when the call is ignored: already moving to the maximum.
    bool start(float from, float target, float seconds, unsigned max);
    // The value to show after dt more seconds (none for a negative one);
    // `finished` is set on the last step.
    std::optional<float> step(float dt, bool& finished);
    bool isRunning() const { return m_running; }

private:
    float m_target = 0;
    float m_duration = 0;
    float m_start = 0;
    float m_delta = 0;
    float m_elapsed = 0;
    bool m_running = false;
};
