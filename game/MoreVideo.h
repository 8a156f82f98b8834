#pragma once

#include "engine/base/Ref.h"
#include "game/VideoData.h"

#include <vector>

class QMData;

// The recommended videos shipped with the app ("res/static_src/more_video"),
// sorted by their order for the more-videos panel.
class MoreVideo {
public:
    static constexpr int kDefaultOrder = 9999;

    static MoreVideo* shared();
    static void destroyInstance();

    MoreVideo();
    virtual ~MoreVideo();
    MoreVideo(const MoreVideo&) = delete;
    MoreVideo& operator=(const MoreVideo&) = delete;

    // Reads the list; a missing or unreadable file leaves it empty.
    [[nodiscard]] virtual bool init();
    // Never set: nothing reads the document.
    virtual QMData* getData() const { return m_data; }
    virtual const std::vector<VideoData>& getvideoVector() const { return m_videos; }

    // An entry without "order" gets 9999; "description", "img" and "video"
    // must be there.
    static bool videoDataFormatCheck(QMData* entry);

private:
    engine::RefPtr<QMData> m_data;
    std::vector<VideoData> m_videos;
};
