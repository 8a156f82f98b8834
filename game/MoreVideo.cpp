/*
 * Reads the bundled JSON list of recommended videos and keeps it sorted. init() parses the
 * document, has videoDataFormatCheck() drop unusable entries and fill in a missing order, and
 * copies the texts into VideoData values, so the document can be released before the sort. A
 * missing, empty or malformed file gives an empty list and still counts as success.
 */
#include "game/MoreVideo.h"

#include "framework/QMData.h"

#include "engine/platform/FileUtils.h"

#include <algorithm>

namespace {

MoreVideo* g_moreVideo = nullptr;

constexpr const char* kFile = "res/static_src/more_video";

std::string text(const QMData* entry, const char* key)
{
    const QMData* value = (*entry)[std::string(key)];
    return value ? value->asString() : "";
}

} // namespace

MoreVideo* MoreVideo::shared()
{
    if (!g_moreVideo) {
        g_moreVideo = new MoreVideo();
        (void)g_moreVideo->init(); // always succeeds: nothing in it can fail
    }
    return g_moreVideo;
}

void MoreVideo::destroyInstance()
{
    delete g_moreVideo;
    g_moreVideo = nullptr;
}

MoreVideo::MoreVideo() = default;

MoreVideo::~MoreVideo() = default;

bool MoreVideo::init()
{
    m_videos.clear();
    std::string json = engine::FileUtils::getInstance()->getStringFromFile(kFile);
    QMData* document = json.empty() ? nullptr : QMDataLoad(json.c_str());
    if (document && document->m_type == QMDataTypeDict) {
        // find() goes first because the non-const operator[] adds a missing key, which the default
        // order in videoDataFormatCheck() relies on.
        QMData* list = document->find("videos") ? (*document)["videos"] : nullptr;
        if (list && list->m_type == QMDataTypeArray) {
            for (int i = 0; i < list->size(); ++i) {
                QMData* entry = (*list)[i];
                if (!videoDataFormatCheck(entry))
                    continue;
                const QMData* entryView = entry;
                VideoData data;
                data.order = (*entryView)["order"]->m_int;
                data.img = text(entry, "img");
                data.description = text(entry, "description");
                data.video = text(entry, "video");
                m_videos.push_back(std::move(data));
            }
        }
    }
    if (document)
        document->release();
    std::sort(m_videos.begin(), m_videos.end(), [](const VideoData& a, const VideoData& b) { return a.order < b.order; });
    return true;
}

bool MoreVideo::videoDataFormatCheck(QMData* entry)
{
    if (!entry || entry->m_type != QMDataTypeDict)
        return false;
    // Written into the document itself, so init() can read "order" without a null check; such an
    // entry sorts behind one with order 5.
    if (!entry->find("order"))
        *(*entry)["order"] = QMData(static_cast<std::int32_t>(kDefaultOrder));
    return entry->find("description") && entry->find("img") && entry->find("video");
}
