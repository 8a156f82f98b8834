/*
 * Runs queued tasks and per-frame nodes as the director's notification node. Each visit runs at
 * most one task and then visits the children, so three queued tasks take three visits.
 */
#include "framework/QMAsync.h"

#include "engine/platform/Director.h"

QMAsync* QMAsync::shared()
{
    static QMAsync* node = [] {
        auto* created = new QMAsync();
        (void)created->init(); // always succeeds: nothing in it can fail
        return created;
    }();
    return node;
}

bool QMAsync::init()
{
    if (!engine::Node::init())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.clear();
    engine::Director::getInstance()->setNotificationNode(this);
    return true;
}

void QMAsync::RunInMainLoopOnce(engine::Ref* target, SEL_QMAsyncTask function, void* argument)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(Task{target, function, argument});
}

void QMAsync::RunInMainLoopEveryFrame(engine::Node* node)
{
    if (!node || node->getParent() == this)
        return;
    // Keeps the node alive between leaving its old parent and joining this one.
    node->retain();
    if (node->getParent())
        node->removeFromParentAndCleanup(false);
    addChild(node);
    node->release();
}

void QMAsync::visit()
{
    RunTaskInQueue();
    engine::Node::visit();
}

void QMAsync::RunTaskInQueue()
{
    Task task{};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_tasks.empty())
            return;
        task = m_tasks.front();
        m_tasks.pop_front();
    }
    // Called with the mutex released, because std::mutex is not recursive and a task may queue
    // another one.
    if (task.target && task.function)
        (task.target->*task.function)(task.argument);
}
