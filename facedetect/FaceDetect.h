#pragma once

// Stand-in for the closed face-detection library. One C entry point, as the
// original library exported it; the detector underneath is OpenCV's cascade
// classifier reading a frontal-face cascade saved as the model file.

#ifdef __cplusplus
extern "C" {
#endif

// Looks for frontal faces in an RGBA picture.
//
//   pixels          width * height * 4 bytes, RGBA, top row first, rows packed.
//   result          room for maxFaces faces of three floats each: centre x,
//                   centre y and size, in pixels of the picture with the origin
//                   at the top-left corner, x to the right and y downwards.
//                   Size is the side of the square the detector found around
//                   the face (about the face's width, brow to chin in height).
//   modelDirectory  directory holding the model file "RFFprec_501.bmd"; a
//                   trailing '/' is optional.
//   minNeighbours   how many overlapping hits a face needs before it counts;
//                   higher values mean fewer false faces (the game passes 8).
//   maxFaces        capacity of result in faces (the game passes 10, which is
//                   its 120-byte buffer). When more faces are found, the largest
//                   are kept.
//
// Returns the number of faces written, largest first, and leaves the rest of
// result untouched. 0: no face. Below 0: nothing was looked for (-1 bad
// arguments, -2 model missing or unreadable, -3 the detector failed).
//
// Thread-safe. The model file is read afresh by every call, so a replaced or
// repaired model counts at once; detections run one at a time.
int FaceDetect(const unsigned char* pixels, int width, int height, float* result,
               const char* modelDirectory, int minNeighbours, int maxFaces);

#ifdef __cplusplus
}

namespace facedetect {

// Name of the model file inside the model directory.
inline constexpr const char* kModelFileName = "RFFprec_501.bmd";

// Where Debian's opencv-data installs the frontal-face cascade that serves as
// the model file; the resource generator copies it into res/faceRecognize/.
inline constexpr const char* kDefaultModelSource =
    "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";

// The first of the known cascade locations that exists, else
// kDefaultModelSource.
const char* defaultModelSource();

} // namespace facedetect
#endif
