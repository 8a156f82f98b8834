#pragma once

#include "engine/scene/Node.h"

#include <deque>
#include <mutex>

// Member function of a task's target, called with the task's argument.
using SEL_QMAsyncTask = void (engine::Ref::*)(void*);
#define qmasync_selector(SELECTOR) static_cast<::SEL_QMAsyncTask>(&SELECTOR)

// The framework's main-loop node: the director's notification node, visited
// every frame after the scene. Work queued from any thread runs here on the
// rendering thread, one task per frame; nodes hung under it (the HTTP client)
// are visited after that task.
class QMAsync : public engine::Node {
public:
    // The one node; the first call must come from the rendering thread.
    static QMAsync* shared();

    [[nodiscard]] bool init() override;

    // Any thread. The target is not retained: keep it alive until the task
    // has run.
    void RunInMainLoopOnce(engine::Ref* target, SEL_QMAsyncTask function, void* argument);
    // Rendering thread: the node is visited every frame from now on.
    void RunInMainLoopEveryFrame(engine::Node* node);

    void visit() override;
    // Runs the oldest queued task, outside the lock.
    void RunTaskInQueue();

private:
    struct Task {
        engine::Ref* target;
        SEL_QMAsyncTask function;
        void* argument;
    };

    std::deque<Task> m_tasks;
    std::mutex m_mutex;
};
