#pragma once

// rapidjson as the program uses it. Debian's rapidjson 1.1 offsets its parse
// stack while that is still null (before its first allocation), which
// clang's UndefinedBehaviorSanitizer reports on every parse; the pointer is
// never used before it is set. Only that check is left out of its functions;
// the standard headers it pulls in come first so that the attribute does not
// reach their functions.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif
