#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// A picture in memory: RGBA bytes, top row first, four bytes a pixel. PNG and
// JPEG decode from files or bytes (the format is told by the bytes, not the
// name); pictures with an alpha channel are premultiplied on decoding, as
// the engine draws them with premultiplied blending.
class Image : public Ref {
public:
    enum class Format { Unknown, Png, Jpeg, Raw };

    // Null (with a log line) when the file is missing or not a decodable PNG
    // or JPEG. The path goes through FileUtils::fullPathForFilename.
    [[nodiscard]] static Image* createWithImageFile(const std::string& path);
    [[nodiscard]] static Image* createWithImageData(const unsigned char* data, std::size_t size);
    // Wraps a copy of width * height RGBA pixels, top row first.
    [[nodiscard]] static Image* createWithRawData(const unsigned char* rgba, int width, int height, bool premultiplied);

    Image() = default;
    [[nodiscard]] bool initWithImageFile(const std::string& path);
    [[nodiscard]] bool initWithImageData(const unsigned char* data, std::size_t size);
    [[nodiscard]] bool initWithRawData(const unsigned char* rgba, int width, int height, bool premultiplied);

    static Format detectFormat(const unsigned char* data, std::size_t size);

    // Writes a PNG, RGBA or (without alpha) RGB; premultiplied pixels are
    // turned back to straight alpha for an RGBA file. The file is written to
    // a sibling and renamed into place.
    bool saveToFile(const std::string& path, bool withAlpha = true) const;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const unsigned char* getData() const { return m_data.data(); }
    std::size_t getDataLength() const { return m_data.size(); }
    Format getFormat() const { return m_format; }
    // Whether the source had an alpha channel (JPEG never has).
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultipliedAlpha() const { return m_premultiplied; }

private:
    bool decodePng(const unsigned char* data, std::size_t size);
    bool decodeJpeg(const unsigned char* data, std::size_t size);
    void premultiply();

    std::vector<unsigned char> m_data;
    int m_width = 0;
    int m_height = 0;
    Format m_format = Format::Unknown;
    bool m_hasAlpha = false;
    bool m_premultiplied = false;
};

} // namespace engine
