/*
 * Turns PNG, JPEG or raw pixels into one tightly packed RGBA buffer and writes that buffer back
 * out as PNG. Loading a file reads its bytes and hands them to initWithImageData(), which picks
 * the decoder by the leading bytes. Only PNGs with alpha are premultiplied here; JPEGs are opaque,
 * and raw pixels keep whatever the caller declares. saveToFile() relies on that premultiplied flag
 * to know whether colours must be divided by alpha again.
 */
#include "engine/render/Image.h"

#include "engine/base/UniqueHandles.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/CreateWith.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The largest picture accepted, so a corrupt header cannot ask for gigabytes.
constexpr std::size_t kMaxPixels = 16384u * 16384u;

} // namespace

// The factories differ only in the init method they run on the new object; a false result from it
// is what makes them return null.
Image* Image::createWithImageFile(const std::string& path)
{
    return createAutoreleasedWith<Image>([&](Image* image) { return image->initWithImageFile(path); });
}

Image* Image::createWithImageData(const unsigned char* data, std::size_t size)
{
    return createAutoreleasedWith<Image>([&](Image* image) { return image->initWithImageData(data, size); });
}

Image* Image::createWithRawData(const unsigned char* rgba, int width, int height, bool premultiplied)
{
    return createAutoreleasedWith<Image>(
        [&](Image* image) { return image->initWithRawData(rgba, width, height, premultiplied); });
}

// The length is tested before any byte is read, so short or empty data gives Unknown. Only the
// leading bytes are compared: a match doesn't mean that the rest will decode.
Image::Format Image::detectFormat(const unsigned char* data, std::size_t size)
{
    if (!data)
        return Format::Unknown;
    if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
        return Format::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return Format::Jpeg;
    return Format::Unknown;
}

bool Image::initWithImageFile(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(path, bytes)) {
        log("Image: cannot read %s", path.c_str());
        return false;
    }
    // The decoder has already logged what was wrong; this line adds the path, which it doesn't
    // know.
    if (!initWithImageData(bytes.data(), bytes.size())) {
        log("Image: cannot decode %s", path.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const unsigned char* data, std::size_t size)
{
    switch (detectFormat(data, size)) {
    case Format::Png:
        return decodePng(data, size);
    case Format::Jpeg:
        return decodeJpeg(data, size);
    default:
        log("Image: data is neither PNG nor JPEG");
        return false;
    }
}

bool Image::initWithRawData(const unsigned char* rgba, int width, int height, bool premultiplied)
{
    if (!rgba || width <= 0 || height <= 0) {
        log("Image: bad raw picture %dx%d", width, height);
        return false;
    }
    // The factors are widened before multiplying, because width * height * 4 can exceed an int.
    // The caller must supply that many bytes, as the length can't be checked here.
    std::size_t length = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    m_data.assign(rgba, rgba + length);
    m_width = width;
    m_height = height;
    m_format = Format::Raw;
    // Raw pixels are always four-channel, so alpha is assumed present even if every pixel is
    // opaque.
    m_hasAlpha = true;
    m_premultiplied = premultiplied;
    return true;
}

bool Image::decodePng(const unsigned char* data, std::size_t size)
{
    // libpng's simplified API reports errors through the struct, so no
    // longjmp crosses our frames.
    png_image png;
    // libpng expects a zeroed struct with only the version filled in before reading begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        log("Image: bad PNG: %s", png.message);
        return false;
    }
    // The header alone gives the size, so this runs before the pixel buffer is allocated. The
    // limit of 2^28 pixels still allows a buffer of 1 GiB.
    if (static_cast<std::size_t>(png.width) * png.height > kMaxPixels) {
        log("Image: PNG of %ux%u is too large", png.width, png.height);
        png_image_free(&png);
        return false;
    }
    // The format field describes the source until the next line overwrites it with the wanted
    // output. Read after that, the alpha flag would be set for every PNG.
    bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    // The size macro uses the format just set, so it counts four bytes a pixel. The row stride of
    // 0 passed below means rows without gaps, top row first.
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        log("Image: bad PNG: %s", png.message);
        png_image_free(&png);
        return false;
    }
    // The members change only after a full decode, so a broken PNG leaves the picture's earlier
    // content alone.
    m_data = std::move(pixels);
    m_width = static_cast<int>(png.width);
    m_height = static_cast<int>(png.height);
    m_format = Format::Png;
    m_hasAlpha = hasAlpha;
    m_premultiplied = false;
    if (hasAlpha)
        premultiply();
    return true;
}

bool Image::decodeJpeg(const unsigned char* data, std::size_t size)
{
    // The stream only points into the caller's bytes and must stay open while the JPEG is decoded.
    // The decoded surface owns its own pixels, so the stream can close at the end of the block.
    SDLSurfacePtr decoded;
    {
        const SDLRWopsPtr stream(SDL_RWFromConstMem(data, static_cast<int>(size)));
        if (!stream)
            return false;
        decoded.reset(IMG_LoadJPG_RW(stream.get()));
    }
    if (!decoded) {
        log("Image: bad JPEG: %s", IMG_GetError());
        return false;
    }
    // RGBA32 is R, G, B, A in memory whatever the host's byte order.
    const SDLSurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    // The first surface is no longer needed once converted, and freeing it now keeps it from
    // adding to the memory in use during the copy.
    decoded.reset();
    SDL_Surface* rgba = converted.get();
    if (!rgba) {
        log("Image: JPEG conversion failed: %s", SDL_GetError());
        return false;
    }
    m_width = rgba->w;
    m_height = rgba->h;
    std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4;
    m_data.resize(rowBytes * static_cast<std::size_t>(m_height));
    // SDL allows access to the pixels of some surfaces only while they are locked. Rows are copied
    // one at a time because the surface's pitch may be larger than width * 4, while m_data has no
    // padding.
    SDL_LockSurface(rgba);
    for (int row = 0; row < m_height; ++row)
        std::memcpy(m_data.data() + rowBytes * static_cast<std::size_t>(row),
                    static_cast<const unsigned char*>(rgba->pixels)
                        + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(row),
                    rowBytes);
    SDL_UnlockSurface(rgba);
    m_format = Format::Jpeg;
    m_hasAlpha = false;
    m_premultiplied = false;
    return true;
}

void Image::premultiply()
{
    // Adding 127 before the division rounds to the nearest value: colour 200 at alpha 128 gives
    // (25600 + 127) / 255 = 100. Running this twice would darken the picture, so it is called
    // once, on freshly decoded straight alpha.
    for (std::size_t i = 0; i + 3 < m_data.size(); i += 4) {
        unsigned alpha = m_data[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            m_data[i + c] = static_cast<unsigned char>((m_data[i + c] * alpha + 127) / 255);
    }
    m_premultiplied = true;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const
{
    if (m_data.empty()) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    std::size_t pixelCount = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    std::vector<unsigned char> pixels;
    // The work is done on a copy, so the picture in memory stays premultiplied.
    if (withAlpha) {
        pixels = m_data;
        if (m_premultiplied)
            for (std::size_t i = 0; i < pixels.size(); i += 4) {
                // Dividing by alpha cannot restore what rounding lost: 100 at alpha 128 comes back
                // as (25500 + 64) / 128 = 199, not 200. Alpha 0 has no colour to recover and is
                // written as black, which also avoids dividing by zero. The cap at 255 is for raw
                // pixels whose colour exceeds their alpha: 200 at alpha 100 would give 510.
                unsigned alpha = pixels[i + 3];
                for (std::size_t c = 0; c < 3; ++c)
                    pixels[i + c] = alpha == 0 ? 0
                                               : static_cast<unsigned char>(
                                                     std::min(255u, (pixels[i + c] * 255u + alpha / 2) / alpha));
            }
    } else {
        // Premultiplied colour without its alpha is the picture over black.
        pixels.resize(pixelCount * 3);
        // Each pixel shrinks from four bytes to three by leaving out its last byte, the alpha.
        for (std::size_t i = 0; i < pixelCount; ++i)
            std::memcpy(&pixels[i * 3], &m_data[i * 4], 3);
    }

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(m_width);
    png.height = static_cast<png_uint_32>(m_height);
    png.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // This is a libpng macro that takes the struct and size by name and stores the needed byte
    // count in size, without writing any output.
    if (!png_image_write_get_memory_size(png, size, 0, pixels.data(), 0, nullptr)) {
        log("Image: PNG encoding failed: %s", png.message);
        return false;
    }
    std::vector<unsigned char> encoded(size);
    // On entry size is the buffer's capacity, on return the number of bytes written. The file is
    // therefore written with size rather than encoded.size().
    if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, pixels.data(), 0, nullptr)) {
        log("Image: PNG encoding failed: %s", png.message);
        return false;
    }
    if (!FileUtils::getInstance()->writeFileAtomically(path, encoded.data(), size)) {
        log("Image: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
