#pragma once

namespace engine::input {

// Input from the app shell, scripts and tests. Each call is queued as a host
// event and takes effect at the start of the next frame, in call order.
// Points are design points with the origin at the bottom-left.
void injectTouchBegan(int id, float x, float y);
void injectTouchMoved(int id, float x, float y);
void injectTouchEnded(int id, float x, float y);
void injectTouchCancelled(int id);
// A tap: began and ended at the same point in the same frame.
void injectTap(int id, float x, float y);

void injectBackKey();
void injectMenuKey();

// In g, the engine's convention (z is +1 when the screen faces the floor).
// Only the latest sample of a frame is delivered.
void injectAcceleration(double x, double y, double z);

} // namespace engine::input
