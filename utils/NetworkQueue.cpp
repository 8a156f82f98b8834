/*
 * Hands requests from the caller to a detached worker thread and lets go of them again on the main
 * thread. addOperation puts a request on the waiting list, run moves it to inFlight and starts it,
 * and a task posted to the main thread takes it off that list. The lists, their mutexes and the
 * stop flag sit in one State, shared by the queue, the worker and the posted tasks, so deleting
 * the queue leaves them valid for whoever still runs.
 */
#include "utils/NetworkQueue.h"

#include "utils/MainThreadScheduler.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace utils {

namespace {
NetworkQueue* s_queue = nullptr;
}

struct NetworkQueue::State {
    // Lock order: waiting before inFlight.
    std::deque<std::shared_ptr<HttpRequest>> waiting;
    std::mutex waitingMutex;
    std::deque<std::shared_ptr<HttpRequest>> inFlight;
    std::mutex inFlightMutex;
    // Waits under waitingMutex, so an addOperation between the worker's look
    // at the list and its sleep is never missed.
    std::condition_variable wakeUp;
    std::atomic<bool> stop{false};
};

NetworkQueue* NetworkQueue::getInstance()
{
    if (!s_queue)
        s_queue = new NetworkQueue();
    return s_queue;
}

void NetworkQueue::destroyInstance()
{
    delete s_queue;
    s_queue = nullptr;
}

NetworkQueue::NetworkQueue() : m_state(std::make_shared<State>()) {}

NetworkQueue::~NetworkQueue()
{
    {
        // Set under the mutex the worker sleeps with: otherwise the flag could change between its
        // test of the condition and its sleep, and the notify would be lost.
        std::lock_guard<std::mutex> lock(m_state->waitingMutex);
        m_state->stop = true;
    }
    m_state->wakeUp.notify_all();
}

void NetworkQueue::addOperation(const std::shared_ptr<HttpRequest>& request)
{
    // The flag has no lock, so this relies on calls not overlapping. A null request still starts
    // the worker.
    if (!m_started) {
        m_started = true;
        std::thread(&NetworkQueue::run, m_state).detach();
    }
    if (!request)
        return;
    request->m_synchronous = false;
    {
        std::lock_guard<std::mutex> lock(m_state->waitingMutex);
        m_state->waiting.push_back(request);
    }
    m_state->wakeUp.notify_one();
}

std::shared_ptr<HttpRequest> NetworkQueue::getRequestByTag(std::int32_t tag)
{
    std::lock_guard<std::mutex> waitingLock(m_state->waitingMutex);
    std::lock_guard<std::mutex> inFlightLock(m_state->inFlightMutex);
    for (const auto& request : m_state->inFlight)
        if (request->tag() == tag)
            return request;
    for (const auto& request : m_state->waiting)
        if (request->tag() == tag)
            return request;
    return nullptr;
}

void NetworkQueue::run(std::shared_ptr<State> state)
{
    while (!state->stop) {
        std::shared_ptr<HttpRequest> request;
        {
            // Both locks are held for the move, so getRequestByTag cannot look while the request
            // is on neither list.
            std::lock_guard<std::mutex> waitingLock(state->waitingMutex);
            std::lock_guard<std::mutex> inFlightLock(state->inFlightMutex);
            if (!state->waiting.empty()) {
                request = state->waiting.front();
                state->waiting.pop_front();
                state->inFlight.push_back(request);
            }
        }
        if (request) {
            request->start();
            // Queued after the request's own callbacks, so it stays listed
            // (and alive) until they have run.
            MainThreadScheduler::getInstance()->performFunctionInMainThread([state] {
                std::lock_guard<std::mutex> lock(state->inFlightMutex);
                // The worker does not wait for this task, so inFlight can hold several requests;
                // taking the front relies on the tasks running in the order they were posted. The
                // list may already be empty when the worker has stopped and cleared it.
                if (!state->inFlight.empty())
                    state->inFlight.pop_front();
            });
            continue;
        }
        std::unique_lock<std::mutex> lock(state->waitingMutex);
        // The condition also covers spurious wake-ups. Nothing is taken here; the loop's next pass
        // does that under both locks.
        state->wakeUp.wait(lock, [&state] { return !state->waiting.empty() || state->stop; });
    }
    std::scoped_lock lock(state->waitingMutex, state->inFlightMutex);
    state->waiting.clear();
    state->inFlight.clear();
}

} // namespace utils
