#pragma once

#include "engine/input/Acceleration.h"

#include <vector>

namespace engine {

class AccelerometerDelegate;

// Holds the latest sample of the frame and hands it, once, to every
// registered delegate in registration order when the director asks.
class Accelerometer {
public:
    Accelerometer();
    ~Accelerometer();
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

    void addDelegate(AccelerometerDelegate* delegate);
    void removeDelegate(AccelerometerDelegate* delegate);
    void removeAllDelegates();
    std::size_t getDelegateCount() const;

    // A later sample of the same frame replaces an earlier one.
    void setSample(const Acceleration& sample);
    bool hasPendingSample() const { return m_hasPending; }
    void clearPendingSample() { m_hasPending = false; }
    // Delivers the pending sample, if any; true when one was delivered.
    bool deliverPending();
    const Acceleration& getLastSample() const { return m_last; }

    // The sampling interval the host is asked for, in seconds.
    void setInterval(float seconds) { m_interval = seconds; }
    float getInterval() const { return m_interval; }

    static void delegateGone(AccelerometerDelegate* delegate);

private:
    std::vector<AccelerometerDelegate*> m_delegates; // null: removed while delivering
    Acceleration m_pending;
    Acceleration m_last;
    bool m_hasPending = false;
    bool m_delivering = false;
    float m_interval = 1.0f / 60;
};

} // namespace engine
