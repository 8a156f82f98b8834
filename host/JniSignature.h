#pragma once

#include "host/Value.h"

#include <optional>
#include <string_view>
#include <vector>

namespace host {

// A JNI method descriptor such as "(ILjava/lang/String;)[B", reduced to the
// value types the bridge carries. Descriptors naming other object or array
// types have no place here and do not parse.
class JniSignature {
public:
    static std::optional<JniSignature> parse(std::string_view descriptor);

    const std::vector<Value::Type>& parameters() const { return m_parameters; }
    Value::Type returnType() const { return m_returnType; }

private:
    std::vector<Value::Type> m_parameters;
    Value::Type m_returnType = Value::Type::Void;
};

} // namespace host
