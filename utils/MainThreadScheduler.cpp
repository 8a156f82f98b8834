/*
 * Collects functions under a mutex and runs them in batches from update, in the order they were
 * added.
 */
#include "utils/MainThreadScheduler.h"

namespace utils {

MainThreadScheduler* MainThreadScheduler::getInstance()
{
    static MainThreadScheduler* scheduler = new MainThreadScheduler();
    return scheduler;
}

MainThreadScheduler::MainThreadScheduler() { m_functions.reserve(30); }

void MainThreadScheduler::performFunctionInMainThread(const std::function<void()>& function)
{
    if (!function)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_functions.push_back(function);
}

void MainThreadScheduler::update(float)
{
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_functions.empty())
            return;
        // Taking the whole queue and releasing the lock before running it lets a function queue
        // another without deadlocking on m_mutex.
        batch.swap(m_functions);
        m_functions.reserve(30);
    }
    for (auto& function : batch)
        function();
}

} // namespace utils
