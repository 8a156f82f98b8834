/*
 * Declares a screen that gets its entries from an HTTP reply and keeps them in one vector. Control
 * is meant to run from the request, through its completion callback, to the text handler that
 * turns the reply into pages; clicks and player events then come back to the same object. The
 * layer is itself the delegate of both the page layer and the system player. A status value tells
 * whether the list or the video is in front.
 */
#pragma once

#include "screens/videos/NetworkVideo.h"

#include "ui/PageLayerDelegate.h"
#include "video/NKSystemVideoPlayerDelegate.h"
#include "video/VideoPlayer.h"

#include "engine/scene/Layer.h"

#include <vector>

namespace engine {
class HttpClient;
class HttpResponse;
}
class ExcellentVideoLayerDelegate;
class PageLayer;

enum CurLayerStatus : int { CurLayerStatusList = 0, CurLayerStatusVideo = 1 };

// The cover's featured videos: the partner site's list as pages of a paging
// carousel; the chosen one plays from the network over the whole window.
class ExcellentVideoLayer : public engine::Layer, public PageLayerDelegate, public NKSystemVideoPlayerDelegate {
public:
    static constexpr int kLoadingTag = 111;
    static constexpr int kNetworkErrorTag = 112;
    static constexpr int kBackTag = 113;
    // A relative path without a host, so it has to be joined to a base address before it can be
    // requested.
    static constexpr const char* kListPath = "go/rgn/vindaro/ffcc/jcvideodata.php";

    [[nodiscard]] static ExcellentVideoLayer* create();

    ~ExcellentVideoLayer() override;
    [[nodiscard]] bool init() override;
    void onEnter() override;

    virtual void onSaveFinish(const char*) {}
    // This and onVideoPlayFinished have empty bodies, so calls arriving through either delegate
    // base are accepted and change nothing.
    void setObjectStatus(bool) override {}
    virtual int getCurIndex() const { return m_curIndex; }
    virtual void setCurIndex(int index) { m_curIndex = index; }
    virtual CurLayerStatus getLayerStatus() const { return m_layerStatus; }
    virtual void setLayerStatus(CurLayerStatus status) { m_layerStatus = status; }
    virtual int getClickIndex() const { return m_clickIndex; }
    virtual void setClickIndex(int index) { m_clickIndex = index; }
    virtual ExcellentVideoLayerDelegate* getDelegateReturn() const { return m_delegate; }
    virtual void setDelegateReturn(ExcellentVideoLayerDelegate* delegate) { m_delegate = delegate; }
    void onVideoPlayFinished(const char*, bool) override {}

    void sendHttpReques();
    static bool isSupportNetVideo();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // The list reply, as text; public so the road from text to pages can be driven alone.
    void showVideoList(const std::string& reply);
    void runPageShowIn(std::function<void()> then);
    void runPageShowOut(std::function<void()> then);
    void onClickBtn(engine::Ref* sender);
    void onPlayVideo(engine::Ref* sender);
    void onVideoEventCallBack(engine::Ref* sender, VideoPlayer::EventType event);

    bool touchBegan(engine::Touch*) override { return true; }

    // Returns the member itself, not a copy: the reference ends with the layer, and its elements
    // move when the vector is refilled.
    const std::vector<NetworkVideo>& getVideos() const { return m_videos; }
    PageLayer* getPageLayer() const { return m_pageLayer; }
    VideoPlayer* getPlayer() const { return m_player; }

private:
    void showMessage(const char* text, int tag);

    PageLayer* m_pageLayer = nullptr; // a child
    std::vector<NetworkVideo> m_videos;
    VideoPlayer* m_player = nullptr; // a child
    CurLayerStatus m_layerStatus = CurLayerStatusList;
    // Both indexes start at 0 even while m_videos is empty, so compare them with its size before
    // using them.
    int m_curIndex = 0;
    int m_clickIndex = 0;
    ExcellentVideoLayerDelegate* m_delegate = nullptr;
};
