#pragma once

#include <string>

namespace engine {

// The text interface every label shares, so menus, buttons and counting
// actions can change a label's text without knowing its kind.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

} // namespace engine
