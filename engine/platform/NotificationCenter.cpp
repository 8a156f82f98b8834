/*
 * Delivers named events to registered observers held in one ordered list. Registration appends a
 * shared record, and a post copies the matching records into its own list before calling any of
 * them, so callbacks may add or remove observers meanwhile. Removal marks a record before dropping
 * it, and that mark is how a post already under way learns to skip it. Targets are stored as raw
 * pointers, so a target has to be unregistered before it dies.
 */
#include "engine/platform/NotificationCenter.h"

#include "engine/base/Assert.h"

#include <algorithm>

namespace engine {

struct NotificationCenter::Observer {
    Ref* target = nullptr;
    SEL_CallFuncO selector = nullptr;
    std::function<void(Ref*)> callback;
    std::string name;
    // Null accepts any posted object; otherwise only a post of this same pointer matches.
    Ref* object = nullptr;
    bool removed = false;
};

NotificationCenter* NotificationCenter::getInstance()
{
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::add(std::shared_ptr<Observer> observer) { m_observers.push_back(std::move(observer)); }

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* object)
{
    if (!ENGINE_ASSERT(target && selector, "NotificationCenter::addObserver: no target or no selector"))
        return;
    // The object filter is not compared: registering again with another filter returns here and
    // the first filter stays in force.
    for (const auto& o : m_observers)
        if (o->target == target && o->selector == selector && o->name == name)
            return;
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->selector = selector;
    observer->name = name;
    observer->object = object;
    add(std::move(observer));
}

void NotificationCenter::addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name,
                                     Ref* object)
{
    if (!ENGINE_ASSERT(callback, "NotificationCenter::addObserver: no callback"))
        return;
    // There is no duplicate check here, since std::function objects cannot be compared with each
    // other: adding the same callback twice gets it called twice per post.
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->callback = std::move(callback);
    observer->name = name;
    observer->object = object;
    add(std::move(observer));
}

void NotificationCenter::erase(const std::function<bool(const Observer&)>& match)
{
    // Flagged first, so a post in progress skips it.
    for (auto& o : m_observers)
        if (match(*o))
            o->removed = true;
    std::erase_if(m_observers, [](const std::shared_ptr<Observer>& o) { return o->removed; });
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name)
{
    erase([&](const Observer& o) { return o.target == target && o.name == name; });
}

int NotificationCenter::removeAllObservers(Ref* target)
{
    std::size_t before = m_observers.size();
    erase([&](const Observer& o) { return o.target == target; });
    return static_cast<int>(before - m_observers.size());
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const
{
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [&](const std::shared_ptr<Observer>& o) { return o->target == target && o->name == name; });
}

std::size_t NotificationCenter::getObserverCount() const { return m_observers.size(); }

void NotificationCenter::postNotification(const std::string& name) { postNotification(name, nullptr); }

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    std::vector<std::shared_ptr<Observer>> listeners;
    for (const auto& o : m_observers)
        if (o->name == name && (!o->object || o->object == object))
            listeners.push_back(o);
    // Holds the posted object through the whole loop, since a listener may drop the last other
    // reference to it.
    RefPtr<Ref> keepObject(object);
    for (const auto& o : listeners) {
        if (o->removed)
            continue;
        // Registration does not retain the target, so this reference keeps it alive if its own
        // callback releases it. A callback observer may have no target.
        RefPtr<Ref> keepTarget(o->target);
        if (o->selector)
            (o->target->*(o->selector))(object);
        else
            o->callback(object);
    }
}

void NotificationCenter::clear()
{
    // A callback may call clear(), and the post's own list still holds these records then.
    for (auto& o : m_observers)
        o->removed = true;
    m_observers.clear();
}

} // namespace engine
