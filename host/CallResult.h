#pragma once

#include "host/Value.h"

namespace host {

// The outcome of a call across the bridge. A method that is not there is an
// ordinary answer: the value is then the default of the return type.
struct CallResult {
    enum class Status {
        Called,   // the method ran; value is its reply in the declared type
        Missing,  // no such method
        Rejected, // bad descriptor or arguments that do not fit it; nothing ran
    };

    Status status = Status::Missing;
    Value value;

    bool called() const { return status == Status::Called; }
    bool missing() const { return status == Status::Missing; }
    bool rejected() const { return status == Status::Rejected; }
};

} // namespace host
