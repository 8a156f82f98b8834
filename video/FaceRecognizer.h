#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class RenderTexture;
class Sprite;
}
class FaceRecognizerDelegate;

// The face pass of one capture: looks for the friends' faces in the camera
// picture on a worker thread, cuts every face out, saves it under "face/" in
// the writable directory and lists it, newest first, in "face/faceRecord".
// The frame composer owns one per capture, calls doFaceRecognize() after
// each composed frame and places the avatars through its delegate.
//
// It observes "facedetect_Start" (arm), "facedetect_End" (close the window;
// no face so far means the default avatar), "faceRecognizeSuccess" and
// "faceRecognizeFailure" (queued by the worker on MTNotificationQueue).
// One detached worker per attempt, at most one at a time; the worker owns
// the pixels it reads and the result it writes, so a capture that ends
// while it runs loses nothing but the result, and a late result of an
// earlier capture is ignored.
class FaceRecognizer : public engine::Ref {
public:
    static constexpr int kMaxFaces = 10;
    static constexpr int kMinNeighbours = 8;
    static constexpr const char* kModelFile = "RFFprec_501.bmd";

    // A face's cut-out rectangle in picture pixels (top-left origin).
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // Makes the model directory, copies the model into it from the app's
    // resources when it is missing, and resets the round's face count.
    [[nodiscard]] static FaceRecognizer* create(FaceRecognizerDelegate* delegate = nullptr);
    ~FaceRecognizer() override;
    [[nodiscard]] virtual bool init(FaceRecognizerDelegate* delegate);

    // Not retained: a delegate that goes before the recognizer clears it.
    void setDelegate(FaceRecognizerDelegate* delegate) { m_delegate = delegate; }
    FaceRecognizerDelegate* getDelegate() const { return m_delegate; }

    // After each composed frame: when armed, draws the camera sprite (at the
    // position and scale of the composition) flipped into the render texture
    // cleared to transparent black, reads the upright w x h picture back and
    // starts an attempt on it.
    void doFaceRecognize(engine::RenderTexture* target, engine::Sprite* camera);

    bool isArmed() const { return m_armed; }
    bool isEnded() const { return m_ended; }
    bool isAttemptRunning() const { return m_attempt != nullptr; }
    bool isDone() const { return m_done; }
    int getFacesPlaced() const { return m_facesPlaced; }
    // The last handled attempt's result (0 before any).
    int getFaceCount() const { return m_faceCount; }
    // Writable directory + "faceRecognize/".
    const std::string& getModelDirectory() const { return m_modelDirectory; }

    // Window position of the avatar for face i.
    static engine::Point getAvatarPos(int i);
    // The cut-out around a face: 2.5 x 3.9 times its size, moved inwards at
    // the picture's left and top edges.
    static Rect faceRect(float x, float y, float size);
    // width x height RGBA bytes of the rectangle; what lies beyond the
    // picture's right and bottom edges stays transparent black.
    static std::vector<unsigned char> cutOut(const unsigned char* rgba, int width, int height, const Rect& rect);
    // Saves the picture as PNG without alpha under "face/", named by the
    // current time in ms ("%u.png", the number raised until the name is
    // unused), and puts the name at the front of "face/faceRecord". The
    // first list created sets the player's "needClickFace". Returns the
    // file name, "" when the picture could not be written.
    static std::string saveFacePicture(engine::Image* picture);

private:
    struct Attempt;

    void onStart(engine::Ref* object);
    void onEnd(engine::Ref* object);
    void onSuccess(engine::Ref* object);
    void onFailure(engine::Ref* object);
    bool startAttempt(std::shared_ptr<Attempt> attempt);
    int currentFaceCount() const;

    FaceRecognizerDelegate* m_delegate = nullptr;
    std::string m_modelDirectory;
    std::shared_ptr<Attempt> m_attempt;
    bool m_armed = false;
    bool m_ended = false;
    bool m_done = false;
    int m_faceCount = 0;
    int m_facesPlaced = 0;
};
