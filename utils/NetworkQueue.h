#pragma once

#include "utils/HttpRequest.h"

#include <cstdint>
#include <memory>

namespace utils {

// Serves utils::HttpRequest objects one at a time, in order, on one worker
// thread started by the first addOperation. A request stays referenced
// until all of its callbacks have run on the rendering thread.
class NetworkQueue {
public:
    static NetworkQueue* getInstance();
    // Stops the worker once its current request is done; the requests still
    // waiting are dropped.
    static void destroyInstance();

    NetworkQueue(const NetworkQueue&) = delete;
    NetworkQueue& operator=(const NetworkQueue&) = delete;

    void addOperation(const std::shared_ptr<HttpRequest>& request);
    // A running request first, then a waiting one; empty when none has the tag.
    std::shared_ptr<HttpRequest> getRequestByTag(std::int32_t tag);

private:
    struct State;

    NetworkQueue();
    ~NetworkQueue();
    static void run(std::shared_ptr<State> state);

    // Shared with the worker, which may outlive this object.
    std::shared_ptr<State> m_state;
    bool m_started = false;
};

} // namespace utils
