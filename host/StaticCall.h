#pragma once

#include "host/Value.h"

#include <string>
#include <vector>

namespace host {

// One call of a static Java method as the bridge saw it.
struct StaticCall {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<Value> args;

    // The argument at `index` as text, "" when there is none.
    std::string arg(std::size_t index) const
    {
        return index < args.size() ? args[index].toString() : std::string();
    }
};

} // namespace host
