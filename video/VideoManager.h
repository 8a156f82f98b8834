#pragma once

#include "engine/base/Ref.h"
#include "framework/QMHttpStatus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Image;
}
class QMMessage;
class VideoManagerDelegate;
class VideoSaveDelegate;
class VideoviewDelegate;

// The round's video files and what happens to them afterwards: the fixed
// paths, the camera frame size, the still picture, the gallery copy, the
// upload to the video site and the album of saved videos.
class VideoManager : public engine::Ref {
public:
    static constexpr const char* kGameActivity = "com/pelmarigons/tumblequiz/GameActivity";
    static constexpr const char* kManagerClass = "com/pelmarigons/tumblequiz/VideoManagerAndroid";

    static VideoManager* shared();

    ~VideoManager() override;
    [[nodiscard]] virtual bool init();

    virtual const std::string& getVideoUrl() const { return m_videoUrl; }
    virtual void setVideoUrl(std::string url) { m_videoUrl = std::move(url); }
    virtual engine::Image* getVideoImg() const { return m_videoImg; }
    // Retains the new picture, releases the old one.
    virtual void setVideoImg(engine::Image* image);
    virtual bool getIsCandidate() const { return m_isCandidate; }
    virtual void setIsCandidate(bool candidate) { m_isCandidate = candidate; }
    virtual const std::string& getYoukuUrl() const { return m_youkuUrl; }
    virtual void setYoukuUrl(std::string url) { m_youkuUrl = std::move(url); }
    virtual bool getUploading() const { return m_uploading; }
    virtual void setUploading(bool uploading) { m_uploading = uploading; }
    virtual const char* getCurMemoryPath() const { return m_curMemoryPath; }
    virtual void setCurMemoryPath(const char* path) { m_curMemoryPath = path; }
    virtual int getCurVideoNums() const { return m_curVideoNums; }
    virtual void setCurVideoNums(int count) { m_curVideoNums = count; }
    virtual VideoManagerDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(VideoManagerDelegate* delegate) { m_delegate = delegate; }
    virtual VideoSaveDelegate* getSaveDelegate() const { return m_saveDelegate; }
    virtual void setSaveDelegate(VideoSaveDelegate* delegate) { m_saveDelegate = delegate; }
    virtual VideoviewDelegate* getVideoviewDelegate() const { return m_videoviewDelegate; }
    virtual void setVideoviewDelegate(VideoviewDelegate* delegate) { m_videoviewDelegate = delegate; }

    // "/sdcard/<name>" on this machine: the external storage folder.
    static std::string sdcardPath(const char* name);
    static const char* videoPath();
    static const char* videoImgPath();
    static const char* videoSliceTimePath();
    // "/sdcard/DCIM/翻翻猜猜/".
    static std::string albumPath();

    // The camera frame size, asked from the Java side until it answers a
    // non-zero value, then kept for the process.
    static int videoWidth();
    static int videoHeight();
    static int videoFrameRate() { return 24; }
    // Forgets the kept frame size (tests).
    static void resetVideoSize();

    void saveImg();
    void save();
    void replay();
    // correctCount goes into the share page's title of this upload.
    void upload(const char* path, bool candidate, int correctCount);
    void stopUpload();
    void memoryStartUpload(const char* path);
    void generateTempVideo(const char* path, bool flag);
    void initMemoryVideoAndImageWithDelegate(VideoManagerDelegate* delegate);
    // The i-th video of the last album listing, null outside it.
    const char* getUrl(int i) const;
    const std::vector<std::string>& getAlbumList() const { return m_albumList; }
    const std::string& getUploadPath() const { return m_uploadPath; }

    // The Java side's reports.
    void onUploadProgress(int percent);
    void onUploadFinish(const char* videoId);
    void onUploadFail();

    // The share page title of the round: URL-encoded "在\"deck\"中答对N题".
    static std::string shareTitle(const std::string& deck, int correct);

protected:
    VideoManager() = default;

private:
    void onTokenAnswer(QMHttpStatus status, const char* body, int length, void* userData);
    void enterBackground(QMMessage* message);
    void enterForeground(QMMessage* message);

    std::string m_videoUrl;
    engine::RefPtr<engine::Image> m_videoImg;
    bool m_isCandidate = false;
    std::string m_youkuUrl;
    bool m_uploading = false;
    const char* m_curMemoryPath = nullptr;
    int m_curVideoNums = 0;
    VideoManagerDelegate* m_delegate = nullptr;
    VideoSaveDelegate* m_saveDelegate = nullptr;
    VideoviewDelegate* m_videoviewDelegate = nullptr;
    std::vector<std::string> m_albumList;
    std::string m_uploadPath;
    int m_uploadCorrectCount = 0;
    // Bumped by every upload and stop: a token answer of an older one is dropped.
    std::intptr_t m_uploadGeneration = 0;
};
