#pragma once

#include "engine/base/Ref.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps the running actions of every target once per frame (it is a
// per-frame update of the scheduler): targets in order of their first
// action, actions in order of addition. Targets and actions are retained
// while listed. An action or target removed during its own step stays alive
// until the step ends (and the step runs to its end). Removed actions get
// stop(). Actions added during a tick are first stepped in the next one.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct TargetEntry;
    TargetEntry* find(const Node* target) const;
    // Takes an emptied entry out of the list (not during a tick); the caller
    // releases its target once nothing refers to the entry any more.
    std::unique_ptr<TargetEntry> detachIfEmpty(TargetEntry* entry);
    void dispose(Action* action);
    void purge();

    std::vector<std::unique_ptr<TargetEntry>> m_targets;
    std::unordered_map<const Node*, TargetEntry*> m_index;
    TargetEntry* m_current = nullptr;
    Action* m_currentAction = nullptr;
    bool m_currentSalvaged = false;
    bool m_inUpdate = false;
};

} // namespace engine
