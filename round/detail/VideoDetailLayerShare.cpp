// The detail screen's share road: agreement, clip cut, upload with
// progress, then the link goes to the chat app.
#include "round/detail/VideoDetailLayer.h"

#include "round/detail/ShareYoukuLayer.h"
#include "round/detail/VideoDetailLayerDelegate.h"
#include "round/detail/VideoDetailShare.h"
#include "video/FFmpegTool.h"
#include "video/VideoManager.h"
#include "video/VideoPlayer.h"
#include "game/Analyse.h"
#include "game/Analysis.h"
#include "framework/QMFunctions.h"
#include "framework/QMMessage.h"
#include "framework/QMSound.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Image.h"
#include "engine/widgets/Menu.h"

#include <json/json.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

// The cut writes here and the upload reads here; taking the path from one function keeps the two
// in step.
std::string sliceFile()
{
    return FileUtils::getInstance()->getWritablePath() + VideoDetailLayer::_sliceVideoPath;
}

std::string savedVideoFile()
{
    return FileUtils::getInstance()->getWritablePath() + "videoInfo/information.json";
}

} // namespace

// Hours are not wrapped at a day. 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so
// "01:02:05".
std::string VideoDetailLayer::formatTime(unsigned seconds)
{
    return QMStringFromFormat("%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// Times 3.7 and 6.2 truncate to 3 and 6; 3.7 is past 3.5 and 6 is past 4, so the clip becomes 4 to
// 6. With 3.7 and 4.9 the end is 4, moving the start would leave nothing, and the clip stays 3 to
// 4.
bool VideoDetailLayer::clipBounds(const std::vector<double>& times, std::size_t i, int& start, int& end, bool& hasEnd)
{
    // The index is tested first, as the other tests read the entry. NaN and infinity have to be
    // refused before the cast below, which is undefined for them.
    if (i >= times.size() || !std::isfinite(times[i]) || times[i] < 0)
        return false;
    start = static_cast<int>(times[i]);
    // A following word without a finite time counts as no end, so this clip runs to the end of the
    // video like the last word's.
    hasEnd = i + 1 < times.size() && std::isfinite(times[i + 1]);
    if (!hasEnd) {
        end = -1;
        return true;
    }
    end = static_cast<int>(times[i + 1]);
    // Half a second late rounds up, when a whole second is still left.
    if (times[i] > start + 0.5 && end > start + 1)
        start += 1;
    return true;
}

std::vector<std::string> VideoDetailLayer::sliceArguments(int start, int end, const std::string& input,
                                                          const std::string& output)
{
    // "-ss" stands before "-i" so that the tool seeks in the input instead of reading up to the
    // start. Copying both streams avoids re-encoding, at the price that the picture can only be
    // cut cleanly at a key frame.
    std::vector<std::string> args{"ffmpeg", "-ss", formatTime(static_cast<unsigned>(std::max(0, start))), "-i", input,
                                  "-vcodec", "copy", "-acodec", "copy"};
    if (end >= 0) {
        args.push_back("-t");
        // "-t" takes a length, not an end time: 4 to 6 passes "00:00:02". The lower limit of 1
        // keeps two words within the same second from asking for an empty clip.
        args.push_back(formatTime(static_cast<unsigned>(std::max(1, end - start))));
    }
    args.push_back(output);
    return args;
}

namespace {

// Takes the strings by value because the tool wants writable char pointers. These point into args,
// so args must neither change nor go away until the call returns.
void runTool(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // The upload that follows takes whatever file the cut left.
    (void)ffmpeg_function(argv.data(), static_cast<int>(argv.size()));
}

} // namespace

void VideoDetailLayer::slicingVideo(int start, int end)
{
    std::error_code ec;
    // An old clip has to go first: the tool would otherwise meet an existing output file, and a
    // failed cut would leave another word's clip to be uploaded. The error code form keeps a
    // failed removal from throwing.
    std::filesystem::remove(sliceFile(), ec);
    // The same minimum of one second as in sliceArguments, applied here too so that the logged
    // duration matches the cut. Start 3 and end 3 become 3 to 4.
    const int duration = std::max(1, end - start);
    log("Video Slice Time %s=== duration %s", formatTime(static_cast<unsigned>(start)).c_str(),
        formatTime(static_cast<unsigned>(duration)).c_str());
    // The screen's own video: a memories video is not the latest recording.
    runTool(sliceArguments(start, start + duration, m_videoPath, sliceFile()));
}

void VideoDetailLayer::slicingVideo(int start)
{
    std::error_code ec;
    std::filesystem::remove(sliceFile(), ec);
    log("Video Slice Time %s=== duration %s", formatTime(static_cast<unsigned>(start)).c_str(), "");
    // A negative end makes sliceArguments leave out "-t", so the copy runs to the end of the
    // input.
    runTool(sliceArguments(start, -1, m_videoPath, sliceFile()));
}

void VideoDetailLayer::onShare(Ref*)
{
    removeChildByTag(kShareTipTag);
    QMSound::shared()->playEffect("res/sound/Button.mp3");
    if (m_player) {
        // The frame on screen becomes the picture of the share: shareVideo later passes this same
        // path along as the thumbnail. It is grabbed before the pause below, at the current
        // playback time.
        if (Image* picture = m_player->captureImageAtTime(static_cast<float>(m_player->currentPlaybackTime())))
            picture->saveToFile(VideoManager::videoImgPath(), false);
    }
    videoPause();
    const Size win = Director::getInstance()->getWinSize();
    if (VideoDetailShare::shared().openChannelPicker)
        m_picker = VideoDetailShare::shared().openChannelPicker(this, Point(0.9f * win.width, m_barHeight + 10));
}

void VideoDetailLayer::onShareChannelSelect(ShareTag tag)
{
    if (tag == kNoShareChannel)
        return;
    // The picker is removed here without going through onCloseSelectChannel, so the player stays
    // paused while the agreement is open.
    if (m_picker) {
        m_picker->removeFromParentAndCleanup(true);
        m_picker = nullptr;
    }
    setShareChannel(tag);
    addAgreementLayer();
}

void VideoDetailLayer::onCloseSelectChannel()
{
    // Only the pointer is dropped; the picker is not removed from here. Closing without a choice
    // ends the share, hence the resume.
    m_picker = nullptr;
    videoResume();
}

void VideoDetailLayer::addAgreementLayer()
{
    if (getChildByTag(kAgreementTag))
        return;
    ShareYoukuLayer* popup = ShareYoukuLayer::create();
    if (!popup)
        return;
    popup->setTag(kAgreementTag);
    popup->setEventFunction([this](Ref* sender, ShareYoukuLayer::EventType event) {
        onAgreementEvent(sender, static_cast<int>(event));
    });
    addChild(popup, 20);
    // The menus stay off until removeAgreementLayer's closing callback turns them on, so each way
    // out of the popup has to pass through there.
    setMenusEnabled(false);
    popup->showIn(nullptr);
}

void VideoDetailLayer::onAgreementEvent(Ref*, int event)
{
    // Any event other than SHARE counts as a refusal and resumes the video. Both follow-ups wait
    // until the popup is gone.
    if (event == static_cast<int>(ShareYoukuLayer::EventType::SHARE))
        removeAgreementLayer([this] { goShareVideo(); });
    else
        removeAgreementLayer([this] { videoResume(); });
}

void VideoDetailLayer::removeAgreementLayer(std::function<void()> then)
{
    auto* popup = dynamic_cast<ShareYoukuLayer*>(getChildByTag(kAgreementTag));
    if (!popup)
        return;
    // Cleared before the closing starts, so another press on the popup while it closes cannot
    // trigger a second follow-up.
    popup->setEventFunction(nullptr);
    // The callback holds this reference as well, so the screen cannot be destroyed between the
    // start of the closing and its end.
    RefPtr<VideoDetailLayer> keep(this);
    popup->showOut([this, keep, then] {
        removeChildByTag(kAgreementTag);
        if (then)
            then();
        setMenusEnabled(true);
    });
}

void VideoDetailLayer::goShareVideo()
{
    // An existing link is shared at once, without network check or upload. The whole video needs
    // both the flag and a link; for a clip, a non-empty url in its entry is enough.
    if (m_currentClip < 0 && m_videoUploaded && !m_wholeVideoUrl.empty()) {
        shareVideo(m_wholeVideoUrl);
        return;
    }
    if (m_currentClip >= 0 && static_cast<std::size_t>(m_currentClip) < m_clips->size()) {
        const SliceVideoInfo& clip = (*m_clips)[static_cast<std::size_t>(m_currentClip)];
        if (!clip.url.empty()) {
            shareVideo(clip.url);
            return;
        }
    }
    // On Wi-Fi the upload starts unasked; otherwise the user decides first, and
    // onLowNetSpeedAlertRespond continues from the answer.
    if (QMIsUsingWifi()) {
        uploadVideo();
        showInUploadProgress("");
        return;
    }
    QMAlert("您现在是2G/3G网络环境", "现在上传视频会耗费一定流量\n建议您先将视频保存到本地相册", "先保存再说", "土豪不怕",
            this, qmalert_selector(VideoDetailLayer::onLowNetAlert));
}

void VideoDetailLayer::onLowNetSpeedAlertRespond(bool ok)
{
    if (!ok) {
        uploadVideo();
        showInUploadProgress("");
        return;
    }
    // Saving again would add a second record of the same video.
    if (m_videoHasSaved || !m_isShowSaveBtn) {
        // Nothing will be saved or uploaded on this path, so no later callback would restart the
        // player paused by onShare.
        videoResume();
        return;
    }
    // The save's answer resumes the player.
    onSave(nullptr);
}

void VideoDetailLayer::uploadVideo()
{
    if (m_uploading)
        return;
    Analyse::shared()->startUpload(m_shareChannel, false);
    VideoManager* manager = VideoManager::shared();
    // The target is fixed now, because onUploadFinished needs to know what was sent and not what
    // is selected by then.
    m_uploadWhole = m_currentClip < 0;
    if (m_uploadWhole) {
        manager->upload(m_videoPath.c_str(), false, m_shareCorrectNum);
    } else {
        m_uploadClip = static_cast<std::size_t>(m_currentClip);
        int start = 0;
        int end = -1;
        bool hasEnd = false;
        if (clipBounds(m_wordTimes, m_uploadClip, start, end, hasEnd)) {
            // A word with a following time is cut to a length; otherwise the one-argument form
            // takes the rest of the video.
            if (hasEnd)
                slicingVideo(start, end);
            else
                slicingVideo(start);
        }
        manager->upload(sliceFile().c_str(), false, m_shareCorrectNum);
    }
    m_uploading = true;
}

void VideoDetailLayer::showInUploadProgress(const std::string&)
{
    // A new attempt must forget the previous cancel, or a real failure of this upload would pass
    // without a message.
    m_isUploadCancel = false;
    if (VideoDetailShare::shared().openProgress)
        m_progress = VideoDetailShare::shared().openProgress(this);
}

void VideoDetailLayer::showOutUploadProgress(std::function<void()> then)
{
    Node* popup = m_progress;
    // Nulled before the closing begins, so progress or failure messages that arrive during it are
    // ignored.
    m_progress = nullptr;
    RefPtr<VideoDetailLayer> keep(this);
    // Keeps the screen alive until the popup has closed. The player resumes before then runs, so a
    // follow-up that wants it paused has to pause it itself.
    auto done = [this, keep, then] {
        videoResume();
        if (then)
            then();
    };
    if (popup && VideoDetailShare::shared().closeProgress)
        VideoDetailShare::shared().closeProgress(popup, done);
    else
        done();
}

void VideoDetailLayer::onUploadProgress(QMMessage* message)
{
    if (m_progress && VideoDetailShare::shared().setProgress)
        VideoDetailShare::shared().setProgress(m_progress, static_cast<int>(message->getDataAsInteger()));
}

// Rewrites the saved list so that the link is still known after this screen. A video not yet saved
// has no record to update, and a missing or unreadable file ends the work without a message.
void VideoDetailLayer::updateSavedRecords(bool whole, std::size_t clip, const std::string& url)
{
    if (!m_videoHasSaved)
        return;
    const std::string path = savedVideoFile();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    Json::Value records;
    Json::CharReaderBuilder reader;
    std::string errors;
    // A file that does not parse is left as it is.
    if (!Json::parseFromStream(reader, in, &records, &errors) || !records.isArray())
        return;
    in.close();
    bool changed = false;
    for (Json::Value& record : records) {
        // The type tests come first because asString can throw on a value that is not convertible.
        // Records sharing the same path are all updated.
        if (!record.isObject() || !record["videoUrl"].isString() || record["videoUrl"].asString() != m_videoUrlTemp)
            continue;
        if (whole) {
            record["shareUrl"] = url;
            record["hasUpload"] = true;
            changed = true;
        } else if (clip < m_clips->size()) {
            Json::Value& slices = record["sliceUrl"];
            if (!slices.isArray())
                slices = Json::Value(Json::arrayValue);
            // Assigning past the end lengthens the array with nulls. Clip 2 in an empty array
            // gives null, null, link, so readers must expect null for words not uploaded.
            slices[static_cast<Json::ArrayIndex>(clip)] = url;
            changed = true;
        }
    }
    // Without a matching record the file is not rewritten.
    if (!changed)
        return;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "\t";
    const std::string text = Json::writeString(writer, records);
    // The new text goes to a neighbouring file, so the old records stay readable while it is
    // written. The inner block ends the stream, flushing and closing it, before the rename puts
    // the new file in place.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
}

void VideoDetailLayer::onUploadFinished(QMMessage*)
{
    // No popup means the upload was cancelled or already dealt with, so a late success stores no
    // link and opens no chat app.
    if (!m_progress)
        return;
    m_uploading = false;
    const std::string url = VideoManager::shared()->getVideoUrl();
    if (m_uploadWhole) {
        m_videoUploaded = true;
        m_wholeVideoUrl = url;
        m_curShareUrl = url;
        if (m_delegate)
            m_delegate->setHasUploadedInfo(true, m_curShareUrl);
        updateSavedRecords(true, 0, url);
    } else {
        // The index was taken at the start of the upload, so it is checked again against the list
        // as it is now.
        if (m_uploadClip < m_clips->size()) {
            (*m_clips)[m_uploadClip].isUploaded = true;
            (*m_clips)[m_uploadClip].url = url;
        }
        m_curShareUrl = url;
        updateSavedRecords(false, m_uploadClip, url);
    }
    // Copied into the callback, which runs after the popup has closed, so a change of
    // m_curShareUrl in between does not alter what is shared.
    const std::string link = m_curShareUrl;
    showOutUploadProgress([this, link] { shareVideo(link); });
}

void VideoDetailLayer::onUploadFailed(QMMessage*)
{
    if (!m_progress)
        return;
    videoResume();
    m_uploading = false;
    QMSound::shared()->playEffect("res/sound/Operation Failure.m4a");
    // A cancel can end in a failure message too; the flag set by progressLayerCancel keeps the
    // alert away then. The text advises saving first only if the video is not saved yet.
    if (!m_isUploadCancel)
        messageBox(m_videoHasSaved ? "服务器泡妞去了，请稍后再试!" : "服务器泡妞去了，请先保存视频，稍后再试!", "上传失败");
    Node* popup = m_progress;
    m_progress = nullptr;
    if (VideoDetailShare::shared().hideProgress)
        VideoDetailShare::shared().hideProgress(popup);
}

void VideoDetailLayer::progressLayerCancel()
{
    // Set before stopUpload, so that a failure reported during that call is already known to be
    // the user's doing.
    m_isUploadCancel = true;
    VideoManager::shared()->stopUpload();
    videoResume();
    Node* popup = m_progress;
    m_progress = nullptr;
    if (popup && VideoDetailShare::shared().hideProgress)
        VideoDetailShare::shared().hideProgress(popup);
    m_uploading = false;
}

void VideoDetailLayer::shareVideo(const std::string& url)
{
    // Set even when no channel is chosen and the method returns below without sharing.
    m_shareVideoStatus = true;
    if (m_shareChannel == kNoShareChannel)
        return;
    if (VideoDetailShare::shared().shareVideo)
        VideoDetailShare::shared().shareVideo(m_shareChannel, url, VideoManager::videoImgPath(), m_shareCorrectNum);
    Analysis::video_detail_share_video();
}
