/*
 * Keeps one entry per target, owned by m_targets and looked up by node through m_index, with a
 * reference held on the target and on each listed action. Removal nulls the slot first, then stops
 * and releases the action. Outside a tick, emptied slots and entries go at once; during a tick
 * they stay in place so that the indices in update() hold, and purge() clears them at the end. The
 * action being stepped is the exception: through m_currentAction and m_currentSalvaged, dispose()
 * leaves its stop and release to update().
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Assert.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

// Held by unique_ptr, so the pointers in m_index stay valid when m_targets grows during a tick.
struct ActionManager::TargetEntry {
    struct Slot {
        Action* action = nullptr; // retained; null once removed
        bool fresh = false;       // added during the running tick
    };

    Node* target = nullptr; // retained
    std::vector<Slot> actions;
    bool paused = false;

    bool hasActions() const
    {
        return std::any_of(actions.begin(), actions.end(), [](const Slot& slot) { return slot.action; });
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::TargetEntry* ActionManager::find(const Node* target) const
{
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

std::unique_ptr<ActionManager::TargetEntry> ActionManager::detachIfEmpty(TargetEntry* entry)
{
    if (m_inUpdate)
        return nullptr; // the tick's end purges it
    auto& slots = entry->actions;
    // Slots move here, so a Slot pointer taken before the call must not be used after it.
    slots.erase(std::remove_if(slots.begin(), slots.end(), [](const TargetEntry::Slot& slot) { return !slot.action; }),
                slots.end());
    if (!slots.empty())
        return nullptr;
    m_index.erase(entry->target);
    auto it = std::find_if(m_targets.begin(), m_targets.end(),
                           [entry](const std::unique_ptr<TargetEntry>& owned) { return owned.get() == entry; });
    // Moved out before erase(), which would otherwise destroy the entry whose target the caller
    // still has to release.
    std::unique_ptr<TargetEntry> owned = std::move(*it);
    m_targets.erase(it);
    return owned;
}

// The slot must be cleared before this is called, as stop() and release() may run code that looks
// at the lists again.
void ActionManager::dispose(Action* action)
{
    // The action being stepped is released by update() once its step ends.
    if (action == m_currentAction) {
        m_currentSalvaged = true;
        return;
    }
    action->stop();
    action->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!ENGINE_ASSERT(action && target, "ActionManager::addAction: no action or no target"))
        return;
    TargetEntry* entry = find(target);
    if (!entry) {
        auto owned = std::make_unique<TargetEntry>();
        entry = owned.get();
        entry->target = target;
        entry->paused = paused;
        target->retain();
        m_index[target] = entry;
        m_targets.push_back(std::move(owned));
    } else {
        // An action already listed for this target keeps running: no second reference and no
        // restart.
        for (const auto& slot : entry->actions)
            if (slot.action == action)
                return;
        // An entry emptied earlier in this tick stands for a new one.
        if (!entry->hasActions())
            entry->paused = paused;
    }
    if (action == m_currentAction)
        m_currentSalvaged = false; // removed and added back during its own step
    action->retain();
    // During a tick the slot is marked fresh, because the loop in update() rereads the size and
    // would otherwise step it at once.
    entry->actions.push_back({action, m_inUpdate});
    // Started last, when the action is already retained and listed; nothing after the call relies
    // on lists it may have changed.
    action->startWithTarget(target);
}

void ActionManager::removeAllActions()
{
    // Works from a retained copy of the targets, since each removal can erase an entry from
    // m_targets and drop its node.
    std::vector<RefPtr<Node>> targets;
    targets.reserve(m_targets.size());
    for (const auto& entry : m_targets)
        targets.emplace_back(entry->target);
    for (const auto& target : targets)
        removeAllActionsFromTarget(target.get());
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    TargetEntry* entry = find(target);
    if (!entry)
        return;
    std::vector<Action*> removed;
    for (auto& slot : entry->actions)
        if (slot.action) {
            removed.push_back(slot.action);
            slot.action = nullptr;
        }
    // Stop and release only once the lists are consistent: releasing may
    // destroy nodes that call back into the manager.
    std::unique_ptr<TargetEntry> dead = detachIfEmpty(entry);
    for (Action* action : removed)
        dispose(action);
    // The entry's reference goes last, so the node outlives the stop() of its actions.
    if (dead)
        dead->target->release();
}

void ActionManager::removeAction(Action* action)
{
    if (!action)
        return;
    TargetEntry* entry = find(action->getOriginalTarget());
    TargetEntry::Slot* found = nullptr;
    auto search = [&found, action](TargetEntry* candidate) {
        for (auto& slot : candidate->actions)
            if (slot.action == action) {
                found = &slot;
                return true;
            }
        return false;
    };
    // The entry of the original target is only a shortcut; if the action is not listed there, all
    // entries are searched.
    if (!entry || !search(entry)) {
        entry = nullptr;
        for (const auto& candidate : m_targets)
            if (search(candidate.get())) {
                entry = candidate.get();
                break;
            }
    }
    if (!entry)
        return;
    // Cleared before detachIfEmpty(), which drops only null slots and may leave found dangling.
    found->action = nullptr;
    std::unique_ptr<TargetEntry> dead = detachIfEmpty(entry);
    dispose(action);
    if (dead)
        dead->target->release();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    if (TargetEntry* entry = find(target))
        for (const auto& slot : entry->actions)
            if (slot.action && slot.action->getTag() == tag) {
                // Removes the first match only and returns at once, since removeAction() may erase
                // the slots, or the whole entry, under this loop.
                removeAction(slot.action);
                return;
            }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    if (TargetEntry* entry = find(target))
        for (const auto& slot : entry->actions)
            if (slot.action && slot.action->getTag() == tag)
                return slot.action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const
{
    TargetEntry* entry = find(target);
    if (!entry)
        return 0;
    return static_cast<unsigned>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                               [](const TargetEntry::Slot& slot) { return slot.action; }));
}

// The flag lives in the entry, so without one the call has no effect. Later additions to an entry
// with actions follow its flag, not their own paused argument.
void ActionManager::pauseTarget(Node* target)
{
    if (TargetEntry* entry = find(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (TargetEntry* entry = find(target))
        entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    TargetEntry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt)
{
    m_inUpdate = true;
    // Indices, not iterators: steps may add targets and actions. Entries are
    // never freed during the tick.
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        TargetEntry* entry = m_targets[i].get();
        m_current = entry;
        // The flag is read again before each action, so a step that pauses its own target also
        // holds back the actions after it in this tick.
        for (std::size_t k = 0; k < entry->actions.size() && !entry->paused; ++k) {
            Action* action = entry->actions[k].action;
            if (!action || entry->actions[k].fresh)
                continue;
            m_currentAction = action;
            m_currentSalvaged = false;
            action->step(dt);
            m_currentAction = nullptr;
            // The slot is reached by index again, as an addition during the step may have moved
            // the vector's storage.
            if (entry->actions[k].action != action) {
                // Removed during its own step (perhaps added again elsewhere).
                if (m_currentSalvaged)
                    action->stop();
                // Gives up the cleared slot's reference. An action added back holds another one
                // from addAction(), and skips stop() above because that would undo its new start.
                action->release();
            } else if (action->isDone()) {
                // Cleared before stop() and release(), so that code they run cannot find the
                // action and release it a second time.
                entry->actions[k].action = nullptr;
                action->stop();
                action->release();
            }
        }
    }
    m_current = nullptr;
    m_currentSalvaged = false;
    m_inUpdate = false;
    // Runs with m_inUpdate already false, so removals set off by the released targets take effect
    // immediately.
    purge();
}

void ActionManager::purge()
{
    std::vector<std::unique_ptr<TargetEntry>> dead;
    for (auto& owned : m_targets) {
        auto& slots = owned->actions;
        slots.erase(std::remove_if(slots.begin(), slots.end(),
                                   [](const TargetEntry::Slot& slot) { return !slot.action; }),
                    slots.end());
        for (auto& slot : slots)
            slot.fresh = false;
        if (slots.empty()) {
            m_index.erase(owned->target);
            dead.push_back(std::move(owned));
        }
    }
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), nullptr), m_targets.end());
    // Targets are released only when both containers are consistent, as a node's destruction may
    // call back into the manager.
    for (const auto& entry : dead)
        entry->target->release();
}

} // namespace engine
