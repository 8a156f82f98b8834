#pragma once

#include "engine/widgets/TableViewCell.h"

class VideoDetailLayer;

// A cell of the detail screen's thumbnail strip: one word, shown by its
// time. A picture grabbed later for that time replaces the loading text.
class VideoImageCell : public engine::TableViewCell {
public:
    [[nodiscard]] static VideoImageCell* create(VideoDetailLayer* screen);
    ~VideoImageCell() override;

    float getImageIndex() const { return m_imageIndex; }
    void setImageIndex(float seconds) { m_imageIndex = seconds; }
    VideoDetailLayer* getScreen() const { return m_screen; }

private:
    void onCaptureImage(engine::Ref* object);

    VideoDetailLayer* m_screen = nullptr;
    float m_imageIndex = 0;
};
