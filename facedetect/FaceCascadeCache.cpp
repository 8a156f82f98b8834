#include "facedetect/FaceCascadeCache.h"

#include <opencv2/objdetect.hpp>

#include <filesystem>

namespace facedetect {

namespace {

// Size and modification time tell a replaced model file from the loaded one.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;

    bool operator==(const FileStamp&) const = default;
};

bool stampOf(const std::string& path, FileStamp& stamp)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    stamp.size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    stamp.modified = std::filesystem::last_write_time(path, error);
    return !error;
}

} // namespace

struct FaceCascadeCache::Entry {
    FileStamp stamp;
    // The classifier keeps scratch buffers of its own, so one detection at a
    // time per classifier.
    std::mutex mutex;
    cv::CascadeClassifier classifier;
};

FaceCascadeCache& FaceCascadeCache::shared()
{
    static FaceCascadeCache cache = [] {
        // Each detection already runs on a thread of its own; OpenCV's pool of
        // one worker per core would add a stack and an arena per core for the
        // rest of the run.
        cv::setNumThreads(1);
        return FaceCascadeCache();
    }();
    return cache;
}

std::shared_ptr<FaceCascadeCache::Entry> FaceCascadeCache::entryFor(const std::string& modelPath)
{
    std::lock_guard lock(m_mutex);
    FileStamp stamp;
    if (!stampOf(modelPath, stamp)) {
        m_entries.erase(modelPath);
        return nullptr;
    }
    auto found = m_entries.find(modelPath);
    if (found != m_entries.end() && found->second->stamp == stamp)
        return found->second;

    // Loading under the lock keeps two first calls from loading twice.
    auto entry = std::make_shared<Entry>();
    entry->stamp = stamp;
    bool loaded = false;
    try {
        loaded = entry->classifier.load(modelPath) && !entry->classifier.empty();
    } catch (...) {
        loaded = false;
    }
    if (!loaded) {
        m_entries.erase(modelPath);
        return nullptr;
    }
    m_entries[modelPath] = entry;
    return entry;
}

FaceCascadeCache::Status FaceCascadeCache::detect(const std::string& modelPath, const cv::Mat& grey,
                                                  int minNeighbours, std::vector<cv::Rect>& faces)
{
    faces.clear();
    std::shared_ptr<Entry> entry;
    try {
        entry = entryFor(modelPath);
    } catch (...) {
        return Status::Failed;
    }
    if (!entry)
        return Status::NoModel;

    std::lock_guard lock(entry->mutex);
    try {
        entry->classifier.detectMultiScale(grey, faces, 1.1, minNeighbours, cv::CASCADE_SCALE_IMAGE);
    } catch (...) {
        faces.clear();
        return Status::Failed;
    }
    return Status::Found;
}

} // namespace facedetect
