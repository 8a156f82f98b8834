#pragma once

#include "engine/widgets/Control.h"
#include "engine/widgets/MenuItem.h"

namespace engine {

// Turns the selector names of a UI-builder file into member functions of
// the target (the reader's owner). Null means "no such selector".
class BuilderSelectorResolver {
public:
    virtual ~BuilderSelectorResolver() = default;
    virtual SEL_MenuHandler onResolveMenuItemSelector(Ref* target, const char* selectorName) = 0;
    virtual Control::Handler onResolveControlSelector(Ref* target, const char* selectorName) = 0;
};

} // namespace engine
