#pragma once

// Result code handed to HTTP completions.
enum QMHttpStatus : int {
    QMHttpStatusDone = 1,
    // A transfer error, an HTTP status of 400 or above, or no transfer handle.
    QMHttpStatusFailed = 2,
    QMHttpStatusTimedOut = 3,
};
