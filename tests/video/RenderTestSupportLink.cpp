// The render tests' headless fixture, shared rather than copied.
#include "render/RenderTestSupport.cpp"
