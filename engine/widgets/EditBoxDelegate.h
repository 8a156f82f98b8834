#pragma once

#include <string>

namespace engine {

class EditBox;

// Told about an edit box's editing: it began (the box was tapped), the text
// changed (typing), it ended, and the return key confirmed the text.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

} // namespace engine
