/*
 * Makes every live touch dispatcher forget a delegate being destroyed.
 */
#include "engine/input/TouchDelegate.h"

#include "engine/input/TouchDispatcher.h"

namespace engine {

TouchDelegate::~TouchDelegate() { TouchDispatcher::delegateGone(this); }

} // namespace engine
