#pragma once

#include "engine/base/Color.h"

namespace engine {

class GLView;

// Makes the director draw into the view: each frame clears it, loads the
// design projection and draws the scene; the caller swaps. Passing null
// detaches the view.
void attachViewToDirector(GLView* view);
GLView* getDirectorView();
void setClearColor(const Color4F& color);

} // namespace engine
