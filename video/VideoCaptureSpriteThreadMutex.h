#pragma once

#include "engine/base/Ref.h"

#include <mutex>

// The one lock the frame-grab threads take turns on.
class VideoCaptureSpriteThreadMutex : public engine::Ref {
public:
    static VideoCaptureSpriteThreadMutex* shared();
    void lockBegin() { m_mutex.lock(); }
    void lockEnd() { m_mutex.unlock(); }

private:
    VideoCaptureSpriteThreadMutex() = default;
    std::mutex m_mutex;
};
