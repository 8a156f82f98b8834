/*
 * Runs FaceDetect on a real photograph and on composed pictures, and checks the number of faces,
 * their centres and sizes, and that floats beyond the reported faces stay unwritten. The fixture
 * gives each test its own model directory and a loaded RGBA picture, but leaves installModel() to
 * the test, because one of them has to start without a model. run() fills the result buffer with a
 * marker, calls FaceDetect and returns count and buffer for expectFace() and expectUntouchedFrom()
 * to inspect. The last test goes below that interface and compares detectWithCascade() with
 * OpenCV's own detector.
 */
#include "facedetect/FaceDetect.h"

#include "facedetect/FaceCascade.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kMinNeighbours = 8; // what the game passes
constexpr int kMaxFaces = 10;
// Marks floats that were not written. It is far from any centre or size in these pictures, and a
// float holds it exactly, so it can be compared for equality.
constexpr float kUntouched = -12345.0f;

// Where OpenCV puts the astronaut's face: a 95-pixel square at (177, 66).
constexpr float kFaceX = 177.0f + 95.0f / 2.0f;
constexpr float kFaceY = 66.0f + 95.0f / 2.0f;
constexpr float kFaceSize = 95.0f;

// imread returns an empty Mat when it cannot read the file. That is passed on as an empty result,
// which SetUp() asserts on.
cv::Mat loadRgba(const std::string& path)
{
    cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
    cv::Mat rgba;
    if (!bgr.empty())
        cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    return rgba;
}

struct Detection {
    int count = 0;
    // Three floats per face: centre x, centre y and size. Face 1 therefore starts at index 3.
    std::array<float, kMaxFaces * 3> result{};
};

class FaceDetectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so tests run in parallel processes do not share a
        // model file.
        m_modelDir = fs::path(TQ_BINARY_DIR) / "facedetect_test" /
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code error;
        // Clears what an interrupted run may have left, since a leftover model would spoil the
        // test that starts without one.
        fs::remove_all(m_modelDir, error);
        fs::create_directories(m_modelDir);
        m_astronaut = loadRgba(TQ_SOURCE_DIR "/tests/facedetect/data/astronaut.png");
        ASSERT_FALSE(m_astronaut.empty());
        ASSERT_EQ(m_astronaut.cols, 512);
        ASSERT_EQ(m_astronaut.rows, 512);
    }

    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(m_modelDir, error);
    }

    void installModel()
    {
        const fs::path source = facedetect::defaultModelSource();
        ASSERT_TRUE(fs::is_regular_file(source)) << source << " missing (package opencv-data)";
        // Overwriting is needed where a broken model already stands under this name.
        fs::copy_file(source, m_modelDir / facedetect::kModelFileName,
                      fs::copy_options::overwrite_existing);
    }

    // The model directory as the game passes it, with a trailing slash.
    std::string modelDir() const { return m_modelDir.string() + "/"; }

    // maxFaces must not exceed kMaxFaces, which is all the buffer has room for. An empty dir
    // selects the fixture's own directory.
    Detection run(const cv::Mat& rgba, int maxFaces = kMaxFaces, const std::string& dir = {}) const
    {
        Detection d;
        d.result.fill(kUntouched);
        // No row stride is passed, so the rows must follow one another without gaps. A cv::Mat
        // that is a view into a wider picture would not do here.
        d.count = FaceDetect(rgba.ptr<unsigned char>(), rgba.cols, rgba.rows, d.result.data(),
                             (dir.empty() ? modelDir() : dir).c_str(), kMinNeighbours, maxFaces);
        return d;
    }

    fs::path m_modelDir;
    cv::Mat m_astronaut;
};

void expectFace(const Detection& d, int index, float x, float y, float size, float slack)
{
    EXPECT_NEAR(d.result[static_cast<std::size_t>(index * 3 + 0)], x, slack) << "face " << index;
    EXPECT_NEAR(d.result[static_cast<std::size_t>(index * 3 + 1)], y, slack) << "face " << index;
    EXPECT_NEAR(d.result[static_cast<std::size_t>(index * 3 + 2)], size, slack) << "face " << index;
}

void expectUntouchedFrom(const Detection& d, int firstFace)
{
    for (std::size_t i = static_cast<std::size_t>(firstFace) * 3; i < d.result.size(); ++i)
        EXPECT_EQ(d.result[i], kUntouched) << "float " << i << " written";
}

} // namespace

TEST_F(FaceDetectTest, FindsTheFaceAsCentreAndSizeFromTheTopLeft)
{
    installModel();
    const Detection d = run(m_astronaut);
    ASSERT_EQ(d.count, 1);
    expectFace(d, 0, kFaceX, kFaceY, kFaceSize, 4.0f);
    expectUntouchedFrom(d, 1);

    // The model directory may come without its trailing slash.
    const Detection bare = run(m_astronaut, kMaxFaces, m_modelDir.string());
    ASSERT_EQ(bare.count, 1);
    EXPECT_EQ(bare.result[0], d.result[0]);
}

TEST_F(FaceDetectTest, PictureIsOnlyRead)
{
    installModel();
    const cv::Mat copy = m_astronaut.clone();
    run(m_astronaut);
    // NORM_INF is the largest difference in any channel of any pixel, so zero means the pictures
    // are identical.
    EXPECT_EQ(cv::norm(m_astronaut, copy, cv::NORM_INF), 0.0);
}

TEST_F(FaceDetectTest, PlainPicturesHaveNoFace)
{
    installModel();
    for (const cv::Scalar& colour : {cv::Scalar(0, 0, 0, 0), cv::Scalar(255, 255, 255, 255),
                                    cv::Scalar(128, 90, 60, 255)}) {
        const cv::Mat blank(480, 640, CV_8UC4, colour);
        const Detection d = run(blank);
        EXPECT_EQ(d.count, 0);
        expectUntouchedFrom(d, 0);
    }
}

// Two astronauts side by side, the right one at three quarters of the size
// and lower down: both are found, and a short buffer keeps the larger.
TEST_F(FaceDetectTest, SeveralFacesLargestFirstAndCappedByMaxFaces)
{
    installModel();
    cv::Mat pair(512, 1024, CV_8UC4, cv::Scalar(40, 40, 40, 255));
    // The view has the size and type of the source, so copyTo writes through it into pair instead
    // of allocating new pixels.
    m_astronaut.copyTo(pair(cv::Rect(0, 0, 512, 512)));
    cv::Mat small;
    cv::resize(m_astronaut, small, cv::Size(384, 384), 0, 0, cv::INTER_AREA);
    small.copyTo(pair(cv::Rect(512, 128, 384, 384)));

    const Detection both = run(pair);
    ASSERT_EQ(both.count, 2);
    expectFace(both, 0, kFaceX, kFaceY, kFaceSize, 4.0f);
    // The right-hand face is expected at x = 512 + 224.5 * 0.75 = 680.375 and y = 128 + 113.5 *
    // 0.75 = 213.125, with size 71.25.
    expectFace(both, 1, 512.0f + kFaceX * 0.75f, 128.0f + kFaceY * 0.75f, kFaceSize * 0.75f, 4.0f);
    expectUntouchedFrom(both, 2);

    const Detection one = run(pair, 1);
    ASSERT_EQ(one.count, 1);
    expectFace(one, 0, kFaceX, kFaceY, kFaceSize, 4.0f);
    // The second face must not be written at all, rather than written and left out of the count.
    expectUntouchedFrom(one, 1);
}

TEST_F(FaceDetectTest, MissingOrBrokenModelFindsNothingUntilAGoodOneArrives)
{
    Detection d = run(m_astronaut);
    // Zero and negative counts both pass as nothing found.
    EXPECT_LE(d.count, 0);
    expectUntouchedFrom(d, 0);

    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // run() reads it.
    std::ofstream(m_modelDir / facedetect::kModelFileName) << "not a cascade";
    d = run(m_astronaut);
    EXPECT_LE(d.count, 0);
    expectUntouchedFrom(d, 0);

    // Neither failure sticks: the model copied in later is used.
    installModel();
    EXPECT_EQ(run(m_astronaut).count, 1);

    // A model removed after it was loaded is not used any more.
    fs::remove(m_modelDir / facedetect::kModelFileName);
    EXPECT_LE(run(m_astronaut).count, 0);
}

TEST_F(FaceDetectTest, BadArgumentsFindNothing)
{
    installModel();
    std::array<float, kMaxFaces * 3> result{};
    const unsigned char* pixels = m_astronaut.ptr<unsigned char>();
    const std::string dir = modelDir();
    struct Case {
        const char* name;
        const unsigned char* pixels;
        int width, height;
        float* result;
        const char* dir;
        int minNeighbours, maxFaces;
    };
    // Each row spoils one argument and keeps the others valid, so a failure points to the argument
    // named.
    const Case cases[] = {
        {"no pixels", nullptr, 512, 512, result.data(), dir.c_str(), 8, 10},
        {"zero width", pixels, 0, 512, result.data(), dir.c_str(), 8, 10},
        {"negative height", pixels, 512, -1, result.data(), dir.c_str(), 8, 10},
        {"no result", pixels, 512, 512, nullptr, dir.c_str(), 8, 10},
        {"no directory", pixels, 512, 512, result.data(), nullptr, 8, 10},
        {"negative neighbours", pixels, 512, 512, result.data(), dir.c_str(), -1, 10},
        {"no room", pixels, 512, 512, result.data(), dir.c_str(), 8, 0},
    };
    for (const Case& c : cases) {
        result.fill(kUntouched);
        EXPECT_LE(FaceDetect(c.pixels, c.width, c.height, c.result, c.dir, c.minNeighbours, c.maxFaces), 0)
            << c.name;
        for (float value : result)
            ASSERT_EQ(value, kUntouched) << c.name;
    }
}

// The shared classifier must survive callers on several threads at once.
TEST_F(FaceDetectTest, ConcurrentCallersAllFindTheFace)
{
    installModel();
    std::atomic<int> found{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Every call fills a Detection of its own and the picture is only read, so the threads
            // share nothing writable here except the atomic counter.
            for (int i = 0; i < 3; ++i)
                if (run(m_astronaut).count == 1)
                    ++found;
        });
    for (std::thread& thread : threads)
        thread.join();
    // Four threads with three calls each make 12, so a single failed detection shows.
    EXPECT_EQ(found.load(), 12);
}

// Detection goes one scale at a time to hold one scaled copy of the picture;
// it must find what OpenCV's all-scales call finds, rectangle for rectangle.
TEST_F(FaceDetectTest, ScaleByScaleFindsWhatTheAllScalesCallFinds)
{
    installModel();
    const std::string model = (m_modelDir / facedetect::kModelFileName).string();
    cv::CascadeClassifier reference(model);
    ASSERT_FALSE(reference.empty());

    // Faces from 50 to 270 pixels on plain grounds, several to a picture.
    std::mt19937 random(3);
    // The fixed seed and plain remainders give the same numbers with any standard library, whereas
    // the standard distributions may differ between implementations.
    for (int picture = 0; picture < 4; ++picture) {
        cv::Mat rgba(480, 640, CV_8UC4, cv::Scalar::all(static_cast<double>(random() % 256)));
        for (int face = 0; face < 6; ++face) {
            const int side = 50 + static_cast<int>(random() % 220);
            cv::Mat scaled;
            cv::resize(m_astronaut, scaled, cv::Size(side, side));
            // With side at most 269, at least 371 values remain for x and 211 for y, so the
            // divisors stay positive and the face lies wholly inside the picture.
            const int x = static_cast<int>(random() % static_cast<unsigned>(640 - side));
            const int y = static_cast<int>(random() % static_cast<unsigned>(480 - side));
            scaled.copyTo(rgba(cv::Rect(x, y, side, side)));
        }
        cv::Mat grey;
        cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
        // Both detectors receive this same equalised picture, so a difference can come only from
        // the detection.
        cv::equalizeHist(grey, grey);
        for (int neighbours : {1, 3, kMinNeighbours}) {
            std::vector<cv::Rect> expected, found;
            reference.detectMultiScale(grey, expected, 1.1, neighbours, cv::CASCADE_SCALE_IMAGE);
            ASSERT_EQ(facedetect::detectWithCascade(model, grey, neighbours, found), facedetect::CascadeStatus::Found);
            // OpenCV's own call may run its scales in parallel, in any order.
            const auto byPlace = [](const cv::Rect& a, const cv::Rect& b) {
                // Comparing all four fields leaves no ties between different rectangles, so equal
                // collections sort into equal vectors.
                return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
            };
            std::sort(expected.begin(), expected.end(), byPlace);
            std::sort(found.begin(), found.end(), byPlace);
            EXPECT_EQ(found, expected) << "picture " << picture << ", " << neighbours << " neighbours";
        }
    }
}
