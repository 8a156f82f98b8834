#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Events from the host side (touches, keys, sensor samples, camera frames,
// answers from the app's Java part), queued from any thread and run in
// arrival order at the start of the next frame on the rendering thread.
class HostEventQueue {
public:
    static HostEventQueue& shared();

    void post(std::function<void()> event);
    // Runs what was queued before the call; events posted while running wait
    // for the next frame.
    void drain();
    std::size_t pending() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_events;
};

} // namespace engine
