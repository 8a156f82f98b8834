#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace utils {

// Functions handed to the rendering thread from any thread. Everything
// queued since the last update runs at the next one, in queue order; what a
// running function queues waits for the update after.
class MainThreadScheduler {
public:
    // The one scheduler; the first call must come from the rendering thread.
    static MainThreadScheduler* getInstance();

    MainThreadScheduler(const MainThreadScheduler&) = delete;
    MainThreadScheduler& operator=(const MainThreadScheduler&) = delete;

    // Any thread.
    void performFunctionInMainThread(const std::function<void()>& function);
    // Rendering thread, once per frame.
    void update(float seconds);

private:
    MainThreadScheduler();

    std::vector<std::function<void()>> m_functions;
    std::mutex m_mutex;
};

} // namespace utils
