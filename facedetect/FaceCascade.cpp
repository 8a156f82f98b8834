#include "facedetect/FaceCascade.h"

#include <opencv2/objdetect.hpp>

#include <filesystem>
#include <mutex>

namespace facedetect {

namespace {

constexpr double kScaleStep = 1.1;
// OpenCV's own grouping distance for detectMultiScale.
constexpr double kGroupEps = 0.2;

// detectMultiScale over all scales at once packs every scaled copy of the
// picture into one buffer (about six times the picture as 32-bit sums and
// squares: 11 MB for 480 x 360). One scale a call, with the same scale list
// and the same grouping afterwards, finds exactly the same faces while holding
// one scaled copy at a time.
void detectScaleByScale(cv::CascadeClassifier& classifier, const cv::Mat& grey, int minNeighbours,
                        std::vector<cv::Rect>& faces)
{
    const cv::Size window = classifier.getOriginalWindowSize();
    std::vector<cv::Rect> found;
    for (double factor = 1;; factor *= kScaleStep) {
        // The scale list is built as OpenCV builds it, factors rounded to float.
        const float scale = static_cast<float>(factor);
        const cv::Size size(cvRound(static_cast<float>(window.width) * scale),
                            cvRound(static_cast<float>(window.height) * scale));
        if (size.width > grey.cols || size.height > grey.rows)
            break;
        classifier.detectMultiScale(grey, found, kScaleStep, 0, cv::CASCADE_SCALE_IMAGE, size, size);
        faces.insert(faces.end(), found.begin(), found.end());
    }
    cv::groupRectangles(faces, minNeighbours, kGroupEps);
}

} // namespace

CascadeStatus detectWithCascade(const std::string& modelPath, const cv::Mat& grey, int minNeighbours,
                                std::vector<cv::Rect>& faces)
{
    faces.clear();
    static std::once_flag threadsSet;
    static std::mutex oneAtATime;
    try {
        // Each detection already runs on a thread of its own; OpenCV's pool of
        // one worker per core would add a stack and an arena per core for the
        // rest of the run.
        std::call_once(threadsSet, [] { cv::setNumThreads(1); });

        std::error_code error;
        if (!std::filesystem::is_regular_file(modelPath, error))
            return CascadeStatus::NoModel;
        std::lock_guard lock(oneAtATime);
        cv::CascadeClassifier classifier;
        bool loaded = false;
        try {
            loaded = classifier.load(modelPath) && !classifier.empty();
        } catch (...) {
            // An unreadable model counts as missing; the next call tries again.
        }
        if (!loaded)
            return CascadeStatus::NoModel;
        detectScaleByScale(classifier, grey, minNeighbours, faces);
    } catch (...) {
        faces.clear();
        return CascadeStatus::Failed;
    }
    return CascadeStatus::Found;
}

} // namespace facedetect
