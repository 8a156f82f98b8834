#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

// The phone's gallery and the video site on this machine. The gallery album
// is a folder under the external storage; an upload is an HTTP POST of the
// file to the video site on a worker thread, whose progress and result reach
// the program's natives of VideoManagerAndroid on the main loop.
class DesktopMedia {
public:
    static constexpr const char* kNativeClass = "com/pelmarigons/tumblequiz/VideoManagerAndroid";
    static constexpr const char* kAlbumName = "DCIM/翻翻猜猜/";

    // externalStorage: the folder that stands for "/sdcard/" (ending in '/').
    explicit DesktopMedia(std::string externalStorage);
    ~DesktopMedia();
    DesktopMedia(const DesktopMedia&) = delete;
    DesktopMedia& operator=(const DesktopMedia&) = delete;

    std::string albumPath() const { return m_externalStorage + kAlbumName; }
    // Copies the round's recording into the album under a new name; the
    // copy's path, or "fail".
    std::string saveReplay() const;
    // A PNG of the video's first picture; empty when it cannot be decoded.
    std::vector<std::uint8_t> thumbnail(const std::string& videoPath) const;

    // Sends the file to uploadUrl (multipart field "file", beside "token"
    // and "description"); the site answers {"id": "..."}. A running upload
    // is stopped first.
    void uploadVideo(const std::string& uploadUrl, const std::string& path, const std::string& token,
                     const std::string& description);
    // Aborts the running upload, which then reports a failure.
    void stopUpload();
    bool isUploading() const { return m_uploading.load(); }
    // Waits for the running upload's thread (tests, shutdown).
    void waitForUpload();

private:
    void runUpload(std::string url, std::string path, std::string token, std::string description);
    static int onProgress(void* self, std::int64_t total, std::int64_t now, std::int64_t upTotal, std::int64_t upNow);

    std::string m_externalStorage;
    std::thread m_worker;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_uploading{false};
    int m_lastPercent = -1;
};

} // namespace host
