#pragma once

#include "engine/base/Ref.h"

#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps the running actions of every target once per frame (it is a
// per-frame update of the scheduler). An action or target removed during its
// own step stays alive until the step ends.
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

    std::vector<std::unique_ptr<TargetEntry>> m_targets;
    TargetEntry* m_current = nullptr;
    bool m_currentSalvaged = false;
};

} // namespace engine
