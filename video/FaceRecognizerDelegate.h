#pragma once

#include <string>

namespace engine {
class Image;
}

// What the frame composer does with the faces of a round: dress an avatar
// with each face found, or place the default avatar when none was.
class FaceRecognizerDelegate {
public:
    virtual ~FaceRecognizerDelegate() = default;

    // Face `index` of the successful attempt: centre (x, y) and size in
    // pixels of the camera picture (x to the right, y downwards from the top
    // row). `picture` is the cut-out (autoreleased), already saved as
    // `fileName` under the writable directory's "face/" ("" when saving
    // failed). Called in face order, on the rendering thread.
    virtual void onFaceRecognized(int index, float x, float y, float size, engine::Image* picture,
                                  const std::string& fileName) = 0;
    // The detection window closed with no face found.
    virtual void onFaceRecognizeNone() = 0;
};
