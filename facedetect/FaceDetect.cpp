#include "facedetect/FaceDetect.h"

#include "facedetect/FaceCascade.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kBadArguments = -1;
constexpr int kNoModel = -2;
constexpr int kDetectorFailed = -3;

std::string modelPathIn(const char* directory)
{
    std::string path = directory;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + facedetect::kModelFileName;
}

int detect(const unsigned char* pixels, int width, int height, float* result,
           const char* modelDirectory, int minNeighbours, int maxFaces)
{
    if (!pixels || !result || !modelDirectory || width <= 0 || height <= 0 || minNeighbours < 0)
        return kBadArguments;
    if (maxFaces <= 0)
        return 0;

    // The caller's bytes are only read: the grey copy is what gets worked on.
    const cv::Mat rgba(height, width, CV_8UC4, const_cast<unsigned char*>(pixels));
    cv::Mat grey;
    cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
    // Camera pictures taken indoors are often dim and flat; spreading the
    // histogram keeps the cascade's contrast features working.
    cv::equalizeHist(grey, grey);

    std::vector<cv::Rect> faces;
    switch (facedetect::detectWithCascade(modelPathIn(modelDirectory), grey, minNeighbours, faces)) {
    case facedetect::CascadeStatus::Found:
        break;
    case facedetect::CascadeStatus::NoModel:
        return kNoModel;
    case facedetect::CascadeStatus::Failed:
        return kDetectorFailed;
    }

    // The nearest friends have the largest faces; keep those when the buffer
    // is too small for all.
    std::stable_sort(faces.begin(), faces.end(),
                     [](const cv::Rect& a, const cv::Rect& b) { return a.area() > b.area(); });
    const int count = std::min(static_cast<int>(faces.size()), maxFaces);
    for (int i = 0; i < count; ++i) {
        const cv::Rect& face = faces[static_cast<std::size_t>(i)];
        result[i * 3 + 0] = static_cast<float>(face.x) + static_cast<float>(face.width) * 0.5f;
        result[i * 3 + 1] = static_cast<float>(face.y) + static_cast<float>(face.height) * 0.5f;
        result[i * 3 + 2] = static_cast<float>(face.width);
    }
    return count;
}

} // namespace

extern "C" int FaceDetect(const unsigned char* pixels, int width, int height, float* result,
                          const char* modelDirectory, int minNeighbours, int maxFaces)
{
    try {
        return detect(pixels, width, height, result, modelDirectory, minNeighbours, maxFaces);
    } catch (...) {
        return kDetectorFailed;
    }
}

namespace facedetect {

const char* defaultModelSource()
{
    // Older OpenCV packages kept the cascades without the version suffix.
    static const char* const candidates[] = {
        kDefaultModelSource,
        "/usr/share/opencv/haarcascades/haarcascade_frontalface_default.xml",
    };
    for (const char* candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return kDefaultModelSource;
}

} // namespace facedetect
