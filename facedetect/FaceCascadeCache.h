#pragma once

#include <opencv2/core.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace cv {
class CascadeClassifier;
}

namespace facedetect {

// Loaded classifiers by model path, shared by every caller of FaceDetect.
// Loading a cascade takes far longer than one detection, so it happens once
// per model file; a file that changes on disk is loaded again.
class FaceCascadeCache {
public:
    enum class Status { Found, NoModel, Failed };

    static FaceCascadeCache& shared();

    // Runs the classifier of the model at modelPath over an 8-bit grey
    // picture. Never throws.
    Status detect(const std::string& modelPath, const cv::Mat& grey, int minNeighbours,
                  std::vector<cv::Rect>& faces);

private:
    struct Entry;

    std::shared_ptr<Entry> entryFor(const std::string& modelPath);

    std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<Entry>> m_entries;
};

} // namespace facedetect
