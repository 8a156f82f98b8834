/*
 * Drives the face recognizer through whole captures and checks its geometry and file saving apart.
 * A notification opens the capture window and arms the recognizer, the next doFaceRecognize starts
 * an attempt on a background thread, and frames drawn by driveUntil bring the result back to the
 * test thread. Results show up in three places: the recording delegate, the posted success or
 * failure notifications, and the face files with their list. The fixture points the writable path
 * at a temporary directory and resets the shared singletons around each test, since faces, flags
 * and counts live there.
 */
#include "video_test_support.h"

#include "render/RenderTestSupport.h"

#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "framework/MTNotificationQueue.h"
#include "framework/QMData.h"
#include "game/PlayRound.h"
#include "game/Player.h"
#include "video/FaceRecognizer.h"
#include "video/FaceRecognizerDelegate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using engine::RefPtr;

namespace {

// Holds the picture's size instead of its pointer, so a record stays valid after the callback
// returns.
struct RecordedFace {
    int index;
    float x, y, size;
    int width, height;
    std::string fileName;
};

class RecordingDelegate : public FaceRecognizerDelegate {
public:
    void onFaceRecognized(int index, float x, float y, float size, engine::Image* picture,
                          const std::string& fileName) override
    {
        faces.push_back({index, x, y, size, picture->getWidth(), picture->getHeight(), fileName});
    }
    void onFaceRecognizeNone() override { ++noneCalls; }

    std::vector<RecordedFace> faces;
    int noneCalls = 0;
};

// Reads the saved face list in file order. A list that cannot be loaded gives an empty result, the
// same as a list without entries.
std::vector<std::string> faceList(const std::string& path)
{
    std::vector<std::string> names;
    QMData* list = QMDataLoadFromFile(path);
    if (!list)
        return names;
    for (int i = 0; i < list->size(); ++i)
        names.push_back((*list)[i]->asString());
    // The names are copied into strings by now, so the list can go.
    list->release();
    return names;
}

class FaceRecognizerTest : public rendertest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Saved before the redirect so that TearDown can put it back; the path is process-wide and
        // would otherwise leak into later tests.
        m_savedWritable = engine::FileUtils::getInstance()->getWritablePath();
        m_writable = videotest::tempDir("files");
        engine::FileUtils::getInstance()->setWritablePath(m_writable);
        engine::Director::getInstance()->reset();
        MTNotificationQueue::destroyNotificationQueue();
        Player::destroyInstance();
        // The node is never put in a scene; it serves as the key under which both observers are
        // registered and later removed.
        m_observer = engine::Node::create();
        for (const char* name : {"faceRecognizeSuccess", "faceRecognizeFailure"})
            engine::NotificationCenter::getInstance()->addObserver(
                m_observer.get(), [this, name](engine::Ref*) { m_posted.push_back(name); }, name);
    }
    void TearDown() override
    {
        // The observers capture this fixture, so they must be gone before it is destroyed.
        engine::NotificationCenter::getInstance()->removeAllObservers(m_observer.get());
        engine::Director::getInstance()->reset();
        MTNotificationQueue::destroyNotificationQueue();
        Player::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(m_savedWritable);
        RenderTest::TearDown();
    }

    // Frames at 60 per second until the condition holds; the detection
    // thread works in real time meanwhile.
    bool driveUntil(const std::function<bool()>& done)
    {
        // A real-time limit, because the detection thread does not follow the simulated frame
        // time. On timeout the result is false, which callers turn into a failed assertion.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            // A frame is drawn before the condition is tested, so work handed to the main thread
            // gets its chance to run first.
            engine::Director::getInstance()->drawFrame(1.0f / 60);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The camera sprite and the composer's render texture of its size.
    void makeCamera(engine::Texture2D* texture)
    {
        ASSERT_NE(texture, nullptr);
        m_camera = engine::Sprite::createWithTexture(texture);
        const int w = texture->getPixelsWide();
        const int h = texture->getPixelsHigh();
        // Half the texture's size as position makes the sprite cover a render texture of the same
        // size.
        m_camera->setPosition(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f);
        m_target = engine::RenderTexture::create(w, h);
        ASSERT_TRUE(m_target);
    }
    void makeAstronautCamera()
    {
        RefPtr<engine::Image> image(
            engine::Image::createWithImageFile(TQ_SOURCE_DIR "/tests/facedetect/data/astronaut.png"));
        ASSERT_TRUE(image);
        makeCamera(engine::Texture2D::createWithImage(image.get()));
    }
    void makeBlankCamera()
    {
        // One value for every pixel leaves no edges or shading for the detector to find a face in.
        std::vector<unsigned char> grey(256 * 256 * 4, 200);
        RefPtr<engine::Image> image(engine::Image::createWithRawData(grey.data(), 256, 256, true));
        makeCamera(engine::Texture2D::createWithImage(image.get()));
    }
    void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }
    std::string faceDir() const { return m_writable + "face/"; }

    std::string m_savedWritable;
    std::string m_writable;
    RefPtr<engine::Node> m_observer;
    std::vector<std::string> m_posted;
    RefPtr<engine::Sprite> m_camera;
    RefPtr<engine::RenderTexture> m_target;
    RecordingDelegate m_delegate;
};

TEST(FaceCutOut, RectangleIsMovedInwardsAtTheTopAndLeftOnly)
{
    struct Case {
        float x, y, size;
        FaceRecognizer::Rect rect;
    };
    // The width is 2.5 and the height 3.9 times the size, centred on the point: size 40 gives 100
    // x 156, and (200, 300) gives 200 - 50 = 150 and 300 - 78 = 222. Near the top left the origin
    // stops at 0 with the size unchanged. In the last case 83.25 and 129.87 become 83 and 129.
    const Case cases[] = {
        {200.0f, 300.0f, 40.0f, {150, 222, 100, 156}},
        {10.0f, 10.0f, 40.0f, {0, 0, 100, 156}},    // near the top-left corner
        {195.0f, 190.0f, 40.0f, {145, 112, 100, 156}}, // near the bottom-right corner
        {100.5f, 100.5f, 33.3f, {59, 36, 83, 129}},  // sizes cut towards zero
    };
    for (const Case& c : cases) {
        const FaceRecognizer::Rect r = FaceRecognizer::faceRect(c.x, c.y, c.size);
        EXPECT_EQ(r.x, c.rect.x) << c.x;
        EXPECT_EQ(r.y, c.rect.y) << c.y;
        EXPECT_EQ(r.width, c.rect.width) << c.size;
        EXPECT_EQ(r.height, c.rect.height) << c.size;
    }
}

TEST(FaceCutOut, PartsBeyondTheRightAndBottomEdgesStayTransparentBlack)
{
    // A 200 x 200 picture whose pixels tell their own place.
    const int w = 200, h = 200;
    std::vector<unsigned char> picture(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &picture[static_cast<std::size_t>((y * w + x) * 4)];
            // Red holds the column and green the row; both stay below 200, so they fit in a byte
            // and a copied pixel names its source.
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = 7;
            p[3] = 255;
        }
    // The rectangle reaches column 244 and row 267, but the picture ends at 199. So 199 - 145 = 54
    // and 199 - 112 = 87 are the last cut-out column and row with picture content.
    const FaceRecognizer::Rect rect = FaceRecognizer::faceRect(195.0f, 190.0f, 40.0f); // (145, 112) 100 x 156
    const std::vector<unsigned char> cut = FaceRecognizer::cutOut(picture.data(), w, h, rect);
    ASSERT_EQ(cut.size(), static_cast<std::size_t>(100 * 156 * 4));
    auto at = [&](int x, int y) { return &cut[static_cast<std::size_t>((y * 100 + x) * 4)]; };

    EXPECT_EQ(at(0, 0)[0], 145);
    EXPECT_EQ(at(0, 0)[1], 112);
    EXPECT_EQ(at(54, 87)[0], 199); // the picture's last column and row
    EXPECT_EQ(at(54, 87)[1], 199);
    // ORing the four channels gives 0 only if all of them are 0, alpha included.
    for (const auto& [x, y] : {std::pair{55, 0}, {99, 50}, {0, 88}, {99, 155}})
        EXPECT_EQ(at(x, y)[0] | at(x, y)[1] | at(x, y)[2] | at(x, y)[3], 0) << x << "," << y;
}

TEST_F(FaceRecognizerTest, SavedFacesGetUniqueNamesNewestFirst)
{
    // The clock is set once, so all three saves see the same time and their names must differ by
    // other means.
    engine::Director::getInstance()->setWallClockMs(1700000000000);
    std::vector<unsigned char> rgba(8 * 12 * 4, 90);
    RefPtr<engine::Image> picture(engine::Image::createWithRawData(rgba.data(), 8, 12, true));
    ASSERT_FALSE(Player::shared()->getNeedClickFace());

    const std::string first = FaceRecognizer::saveFacePicture(picture.get());
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(Player::shared()->getNeedClickFace()) << "the first list sets the flag";
    // Cleared by hand so that a later save setting it again would be noticed.
    Player::shared()->setNeedClickFace(false);

    // Same millisecond: the number is raised, nothing is overwritten.
    const std::string second = FaceRecognizer::saveFacePicture(picture.get());
    const std::string third = FaceRecognizer::saveFacePicture(picture.get());
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_EQ(faceList(faceDir() + "faceRecord"), (std::vector<std::string>{third, second, first}));
    EXPECT_FALSE(Player::shared()->getNeedClickFace()) << "later faces do not set it again";

    RefPtr<engine::Image> saved(engine::Image::createWithImageFile(faceDir() + first));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getWidth(), 8);
    EXPECT_EQ(saved->getHeight(), 12);
    // The pixels went in with four channels, but the saved file comes back without alpha.
    EXPECT_FALSE(saved->hasAlpha());
}

TEST_F(FaceRecognizerTest, AstronautGivesOneFacePictureAndListEntry)
{
    makeAstronautCamera();
    // A count left from before, so that the 0 checked below proves that creating a recognizer
    // resets it.
    PlayRound::shared()->setFaceCount(5);
    RefPtr<FaceRecognizer> recognizer(FaceRecognizer::create(&m_delegate));
    ASSERT_TRUE(recognizer);
    EXPECT_EQ(PlayRound::shared()->getFaceCount(), 0);
    EXPECT_TRUE(fs::is_regular_file(recognizer->getModelDirectory() + "RFFprec_501.bmd"))
        << "model copied from the resources";

    recognizer->doFaceRecognize(m_target.get(), m_camera.get());
    EXPECT_FALSE(recognizer->isAttemptRunning()) << "not armed yet";
    post("facedetect_Start");
    // Starting the attempt uses up the arming, which is why isArmed is false while it runs.
    recognizer->doFaceRecognize(m_target.get(), m_camera.get());
    EXPECT_TRUE(recognizer->isAttemptRunning());
    EXPECT_FALSE(recognizer->isArmed());
    EXPECT_FALSE(m_camera->isFlipY()) << "the camera sprite is given back unflipped";

    // Waits for either notification, so a failed detection shows up at once in the comparison
    // below instead of as a timeout.
    ASSERT_TRUE(driveUntil([&] { return !m_posted.empty(); }));
    EXPECT_EQ(m_posted, (std::vector<std::string>{"faceRecognizeSuccess"}));
    ASSERT_EQ(m_delegate.faces.size(), 1u);
    const RecordedFace& face = m_delegate.faces[0];
    EXPECT_EQ(face.index, 0);
    EXPECT_NEAR(face.x, 224.5f, 12.0f);
    EXPECT_NEAR(face.y, 113.5f, 12.0f);
    // The same factors as in faceRect, cut towards zero, here for the size the detector reported.
    EXPECT_EQ(face.width, static_cast<int>(face.size * 2.5));
    EXPECT_EQ(face.height, static_cast<int>(face.size * 3.9));
    EXPECT_EQ(PlayRound::shared()->getFaceCount(), 1);
    EXPECT_EQ(recognizer->getFacesPlaced(), 1);

    ASSERT_FALSE(face.fileName.empty());
    EXPECT_TRUE(fs::is_regular_file(faceDir() + face.fileName));
    EXPECT_EQ(faceList(faceDir() + "faceRecord"), (std::vector<std::string>{face.fileName}));
    EXPECT_TRUE(Player::shared()->getNeedClickFace());

    // Done for this capture: no further attempt, and the window's end
    // places no default avatar.
    post("facedetect_Start");
    // The window was opened again, yet a recognizer that has placed its face starts nothing more.
    recognizer->doFaceRecognize(m_target.get(), m_camera.get());
    EXPECT_FALSE(recognizer->isAttemptRunning());
    post("facedetect_End");
    EXPECT_EQ(m_delegate.noneCalls, 0);
}

TEST_F(FaceRecognizerTest, BlankPictureFailsAndRearmsUntilTheWindowEnds)
{
    makeBlankCamera();
    RefPtr<FaceRecognizer> recognizer(FaceRecognizer::create(&m_delegate));
    post("facedetect_Start");
    recognizer->doFaceRecognize(m_target.get(), m_camera.get());
    // A second frame while the attempt runs starts no second one.
    recognizer->doFaceRecognize(m_target.get(), m_camera.get());

    ASSERT_TRUE(driveUntil([&] { return !m_posted.empty(); }));
    EXPECT_EQ(m_posted, (std::vector<std::string>{"faceRecognizeFailure"}));
    // A failure inside the window arms the recognizer again without a new start notification.
    EXPECT_TRUE(recognizer->isArmed()) << "the window is still open";
    EXPECT_FALSE(recognizer->isAttemptRunning());

    // The next frame tries again; the window closes while it runs.
    recognizer->doFaceRecognize(m_target.get(), m_camera.get());
    EXPECT_TRUE(recognizer->isAttemptRunning());
    post("facedetect_End");
    // The call comes with the end notification itself; it does not wait for the attempt still
    // running.
    EXPECT_EQ(m_delegate.noneCalls, 1) << "the default avatar";
    ASSERT_TRUE(driveUntil([&] { return m_posted.size() == 2; }));
    EXPECT_FALSE(recognizer->isArmed()) << "a failure after the window does not re-arm";
    // A repeated end must not place a second default avatar, so the count stays at 1.
    post("facedetect_End");
    EXPECT_EQ(m_delegate.noneCalls, 1);

    EXPECT_TRUE(m_delegate.faces.empty());
    EXPECT_FALSE(fs::exists(faceDir() + "faceRecord"));
    EXPECT_EQ(PlayRound::shared()->getFaceCount(), 0);
}

TEST_F(FaceRecognizerTest, LateResultOfAnEndedCaptureIsIgnored)
{
    makeAstronautCamera();
    {
        // Drops pooled references at the end of the block, so the pool does not keep the earlier
        // recognizer alive into the next capture.
        engine::AutoreleasePool pool;
        RefPtr<FaceRecognizer> previous(FaceRecognizer::create(&m_delegate));
        post("facedetect_Start");
        previous->doFaceRecognize(m_target.get(), m_camera.get());
        ASSERT_TRUE(previous->isAttemptRunning());
    }
    // The next capture's recognizer has started nothing of its own.
    RecordingDelegate next;
    RefPtr<FaceRecognizer> recognizer(FaceRecognizer::create(&next));
    // The success notification is still posted for the abandoned attempt, which gives the test a
    // point to wait for. Neither delegate, the face count nor the saved list may change by then.
    ASSERT_TRUE(driveUntil([&] { return !m_posted.empty(); }));
    EXPECT_EQ(m_posted, (std::vector<std::string>{"faceRecognizeSuccess"}));
    EXPECT_TRUE(next.faces.empty());
    EXPECT_TRUE(m_delegate.faces.empty());
    EXPECT_EQ(PlayRound::shared()->getFaceCount(), 0);
    EXPECT_FALSE(fs::exists(faceDir() + "faceRecord"));
}

} // namespace
