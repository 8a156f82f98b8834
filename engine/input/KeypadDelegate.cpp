/*
 * Removes a delegate from the keypad dispatchers as it is destroyed.
 */
#include "engine/input/KeypadDelegate.h"

#include "engine/input/KeypadDispatcher.h"

namespace engine {

KeypadDelegate::~KeypadDelegate() { KeypadDispatcher::delegateGone(this); }

} // namespace engine
