/*
 * Saves a recorded video into an album folder, makes a small PNG from a video, and sends a video
 * to a web address in the background. Saving and thumbnails run on the caller's thread, while an
 * upload runs on one worker thread that watches m_abort and clears m_uploading when it ends.
 * Starting an upload, like destroying the object, first aborts and joins the old worker, so two
 * never overlap. Progress and the outcome go back through postNative.
 */
#include "host/DesktopMedia.h"

#include "host/DesktopCamera.h"
#include "host/MainLoop.h"
#include "host/PngEncoder.h"

#include "engine/base/UniqueHandles.h"

#include <curl/curl.h>
#include <json/json.h>

#include <ctime>
#include <filesystem>
#include <sstream>


namespace host {

namespace {

constexpr int kThumbnailWidth = 240;
constexpr int kThumbnailHeight = 180;

// libcurl treats a return value smaller than the bytes offered as a write error, so the full size
// is returned. A reply may come in several pieces, hence the append.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

} // namespace

DesktopMedia::DesktopMedia(std::string externalStorage) : m_externalStorage(std::move(externalStorage))
{
    if (!m_externalStorage.empty() && m_externalStorage.back() != '/')
        m_externalStorage += '/';
}

DesktopMedia::~DesktopMedia()
{
    // The abort comes before the join, or closing would wait for the whole transfer. The join is
    // needed because the worker uses this object, and destroying a joinable std::thread ends the
    // program.
    stopUpload();
    waitForUpload();
}

std::string DesktopMedia::saveReplay() const
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path source = m_externalStorage + "tumblequiz.mp4";
    if (!fs::is_regular_file(source, ec))
        return "fail";
    const fs::path album = albumPath();
    fs::create_directories(album, ec);
    // Named by the time like a phone's camera roll; a number keeps names apart.
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
    fs::path target = album / (std::string("VID_") + stamp + ".mp4");
    for (int n = 1; fs::exists(target, ec); ++n)
        target = album / (std::string("VID_") + stamp + "_" + std::to_string(n) + ".mp4");
    // Copying under a ".part" name and renaming last keeps a half-written video from showing under
    // its final name.
    fs::path temporary = target;
    temporary += ".part";
    if (!fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(temporary, ec);
        return "fail";
    }
    // Success clears ec, so an error left by an earlier call, such as create_directories, does not
    // count here.
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return "fail";
    }
    return target.string();
}

std::vector<std::uint8_t> DesktopMedia::thumbnail(const std::string& videoPath) const
{
    DesktopCamera reader(kThumbnailWidth, kThumbnailHeight);
    if (!reader.setSource(videoPath))
        return {};
    return encodePng(reader.nextFrame(), kThumbnailWidth, kThumbnailHeight);
}

void DesktopMedia::uploadVideo(const std::string& uploadUrl, const std::string& path, const std::string& token,
                               const std::string& description)
{
    // Blocks the caller until the old worker has ended. m_abort is cleared after the join: cleared
    // sooner, the old transfer could miss the stop; left set, it would cancel the new one.
    stopUpload();
    waitForUpload();
    m_abort = false;
    m_uploading = true;
    m_lastPercent = -1;
    m_worker = std::thread([this, uploadUrl, path, token, description] { runUpload(uploadUrl, path, token, description); });
}

void DesktopMedia::stopUpload()
{
    m_abort = true;
}

void DesktopMedia::waitForUpload()
{
    if (m_worker.joinable())
        m_worker.join();
}

// libcurl calls this on the worker thread during the transfer, and a nonzero return aborts it. A
// percentage is posted when it differs from the last one, so 512 of 2048 bytes posts 25 once,
// however often the call repeats.
int DesktopMedia::onProgress(void* self, std::int64_t, std::int64_t, std::int64_t upTotal, std::int64_t upNow)
{
    auto* media = static_cast<DesktopMedia*>(self);
    if (media->m_abort)
        return 1;
    if (upTotal > 0) {
        const int percent = static_cast<int>(upNow * 100 / upTotal);
        if (percent != media->m_lastPercent) {
            media->m_lastPercent = percent;
            postNative(kNativeClass, "onUploadProgress", {Value(percent)});
        }
    }
    return 0;
}

// Posts one outcome per run: a missing file, a failed or aborted transfer and a reply without a
// usable id all end in onUploadFail.
void DesktopMedia::runUpload(std::string url, std::string path, std::string token, std::string description)
{
    std::string body;
    bool done = false;
    std::error_code ec;
    engine::CurlMimePtr formOwner;
    const engine::CurlEasyPtr curlOwner(std::filesystem::is_regular_file(path, ec) ? curl_easy_init() : nullptr);
    if (CURL* curl = curlOwner.get()) {
        // Freed after the handle that sends it.
        formOwner.reset(curl_mime_init(curl));
        curl_mime* form = formOwner.get();
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, "token");
        curl_mime_data(part, token.c_str(), CURL_ZERO_TERMINATED);
        part = curl_mime_addpart(form);
        curl_mime_name(part, "description");
        curl_mime_data(part, description.c_str(), CURL_ZERO_TERMINATED);
        part = curl_mime_addpart(form);
        curl_mime_name(part, "file");
        // The file is read while it is being sent, so it must stay in place until the upload ends.
        curl_mime_filedata(part, path.c_str());
        curl_mime_type(part, "video/mp4");

        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // Makes an HTTP status of 400 or above fail the transfer, so an error page is not parsed
        // as a reply.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collectBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        // Progress calls are off by default; without this line neither percentages nor m_abort
        // would work.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        done = curl_easy_perform(curl) == CURLE_OK;
    }

    std::string id;
    if (done) {
        Json::Value reply;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream in(body);
        // A numeric id is accepted too: 17 becomes "17". A missing id reads as null, which
        // converts to an empty string and so counts as failure.
        if (Json::parseFromStream(builder, in, &reply, &errors) && reply.isObject() && reply["id"].isConvertibleTo(Json::stringValue))
            id = reply["id"].asString();
    }
    m_uploading = false;
    if (!id.empty())
        postNative(kNativeClass, "onUploadFinish", {Value(id)});
    else
        postNative(kNativeClass, "onUploadFail");
}

} // namespace host
