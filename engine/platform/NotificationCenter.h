#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Member function of an observer called with the posted object.
using SEL_CallFuncO = void (Ref::*)(Ref*);
#define callfuncO_selector(SELECTOR) static_cast<::engine::SEL_CallFuncO>(&SELECTOR)

// Named events. Observers are called in the order they were added; one
// removed during a post is not called afterwards, one added during a post
// waits for the next. An observer with an object filter hears only posts of
// that object. Targets are not retained.
class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // A second registration of the same target, selector and name is ignored.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* object = nullptr);
    // The target identifies the observer for removal.
    void addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name,
                     Ref* object = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many observers went.
    int removeAllObservers(Ref* target);
    bool hasObserver(Ref* target, const std::string& name) const;
    std::size_t getObserverCount() const;

    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    // Forgets every observer (tests).
    void clear();

private:
    struct Observer;
    void add(std::shared_ptr<Observer> observer);
    void erase(const std::function<bool(const Observer&)>& match);

    std::vector<std::shared_ptr<Observer>> m_observers;
};

} // namespace engine
