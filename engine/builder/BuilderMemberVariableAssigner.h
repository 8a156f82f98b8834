#pragma once

namespace engine {

class Node;
class Ref;

// Hands the target (the reader's owner) each node that a UI-builder file
// names as a member; false when the target has no such member.
class BuilderMemberVariableAssigner {
public:
    virtual ~BuilderMemberVariableAssigner() = default;
    virtual bool onAssignMember(Ref* target, const char* memberName, Node* node) = 0;
};

} // namespace engine
