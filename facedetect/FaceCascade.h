#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace facedetect {

enum class CascadeStatus { Found, NoModel, Failed };

// Loads the cascade at modelPath and runs it over an 8-bit grey picture, as
// OpenCV's detectMultiScale with scale step 1.1 would. Nothing is kept between
// calls: a classifier keeps scratch buffers sized to its last picture, and
// loading costs about a tenth of one detection. Detections run one at a time.
// Never throws.
CascadeStatus detectWithCascade(const std::string& modelPath, const cv::Mat& grey, int minNeighbours,
                                std::vector<cv::Rect>& faces);

} // namespace facedetect
