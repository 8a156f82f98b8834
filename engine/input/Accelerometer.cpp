/*
 * Buffers the newest sample and passes it to the delegates, while a list of live accelerometers
 * lets a dying delegate be dropped from each. Delegates are plain pointers that are not owned. A
 * removal during delivery writes null instead of erasing, so the loop's indices hold, and the
 * nulls are swept out afterwards.
 */
#include "engine/input/Accelerometer.h"

#include "engine/base/Ref.h"
#include "engine/input/AccelerometerDelegate.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Accelerometer*>& liveAccelerometers()
{
    static std::vector<Accelerometer*> accelerometers;
    return accelerometers;
}
} // namespace

Accelerometer::Accelerometer() { liveAccelerometers().push_back(this); }

Accelerometer::~Accelerometer()
{
    auto& live = liveAccelerometers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Accelerometer::delegateGone(AccelerometerDelegate* delegate)
{
    // Runs from the delegate's destructor, so the pointer may only be compared here, not called
    // through.
    for (Accelerometer* accelerometer : liveAccelerometers())
        accelerometer->removeDelegate(delegate);
}

void Accelerometer::addDelegate(AccelerometerDelegate* delegate)
{
    // A delegate added twice is still called once per sample.
    if (!delegate || std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end())
        return;
    m_delegates.push_back(delegate);
}

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate)
{
    if (!delegate)
        return;
    // With A, B, C registered and A removing B in its callback, the list becomes A, null, C and C
    // still gets its turn.
    if (m_delivering)
        std::replace(m_delegates.begin(), m_delegates.end(), delegate, static_cast<AccelerometerDelegate*>(nullptr));
    else
        std::erase(m_delegates, delegate);
}

void Accelerometer::removeAllDelegates()
{
    if (m_delivering)
        std::fill(m_delegates.begin(), m_delegates.end(), nullptr);
    else
        m_delegates.clear();
}

std::size_t Accelerometer::getDelegateCount() const
{
    return static_cast<std::size_t>(std::count_if(m_delegates.begin(), m_delegates.end(), [](auto* d) { return d; }));
}

void Accelerometer::setSample(const Acceleration& sample)
{
    m_pending = sample;
    m_hasPending = true;
}

bool Accelerometer::deliverPending()
{
    // A delegate calling this from its callback gets false.
    if (!m_hasPending || m_delivering)
        return false;
    // Cleared before the calls, so a sample set by a delegate stays pending for the next delivery.
    m_hasPending = false;
    m_last = m_pending;
    m_delivering = true;
    // Delegates registered during the delivery wait for the next sample.
    std::size_t count = m_delegates.size();
    for (std::size_t i = 0; i < count; ++i) {
        AccelerometerDelegate* delegate = m_delegates[i];
        if (!delegate)
            continue;
        // Keeps a delegate that is also a Ref alive through its own callback; for others this is
        // null.
        RefPtr<Ref> keepAlive(dynamic_cast<Ref*>(delegate));
        // Copied afresh for each delegate, which gets a non-const pointer and could change it.
        Acceleration sample = m_last;
        delegate->didAccelerate(&sample);
    }
    m_delivering = false;
    std::erase(m_delegates, nullptr);
    return true;
}

} // namespace engine
