/*
 * Makes timed RGBA frames and 16-bit stereo buffers and posts them to the program's natives.
 * Delivery is driven by a worker thread in real time, by pump() against a supplied clock, or by
 * direct calls to deliverFrame and deliverAudio. The worker and pump() send audio while the
 * elapsed time is worth more samples than have been counted, so a late wake-up is made good. The
 * mutex guards the decoder alone, and stop() ends and joins the worker.
 */
#include "host/DesktopCamera.h"

#include "host/MainLoop.h"
#include "host/VideoFileDecoder.h"

#include <cmath>
#include <cstring>

namespace host {

DesktopCamera::DesktopCamera(int width, int height) : m_width(width), m_height(height) {}

// The worker uses this object, and destroying a std::thread that is still joinable would end the
// program.
DesktopCamera::~DesktopCamera()
{
    stop();
}

bool DesktopCamera::setSource(const std::string& path)
{
    // Opened and tried before the lock is taken, so a slow or bad file neither holds up the worker
    // nor disturbs the current source.
    auto decoder = std::make_unique<VideoFileDecoder>();
    if (path.empty() || !decoder->open(path, m_width, m_height) || !decoder->next())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_decoder = std::move(decoder);
    return true;
}

void DesktopCamera::setClock(std::function<std::uint32_t()> nowMs)
{
    // The worker reads m_clock, so it must be joined before the clock is replaced. The camera
    // stays stopped until the next start().
    stop();
    m_clock = std::move(nowMs);
}

void DesktopCamera::pump()
{
    if (!m_started || !m_clock)
        return;
    // Frame k is due k x 40 ms after the start; the microphone keeps pace.
    const std::uint32_t elapsed = elapsedMs();
    // At 100 ms with nothing sent, frames 0, 1 and 2 (due at 0, 40 and 80) go out and the loop
    // ends at 120.
    while (m_started && static_cast<std::uint64_t>(m_framesDelivered) * 40 <= elapsed)
        deliverFrame();
    // 100 ms is worth 4410 samples: four buffers of 1024 go out and the remaining 314 wait for a
    // later pump. The 64-bit product matters, since 32 bits would overflow within two minutes.
    const std::int64_t due = static_cast<std::int64_t>(elapsed) * kSampleRate / 1000;
    while (m_started && m_sampleCount + m_audioSamples <= due)
        deliverAudio();
}

void DesktopCamera::start()
{
    // The exchange makes a second start() a no-op, so the counters are not reset in mid-recording.
    if (m_started.exchange(true))
        return;
    m_startTime = std::chrono::steady_clock::now();
    m_clockStart = m_clock ? m_clock() : 0;
    m_sampleCount = 0;
    m_framesDelivered = 0;
    if (m_realTime && !m_clock) {
        m_running = true;
        m_worker = std::thread([this] { run(); });
    }
}

void DesktopCamera::stop()
{
    if (!m_started.exchange(false))
        return;
    // Must be cleared before the join, or the loop in run() would not end. The join may wait for
    // the worker's current sleep.
    m_running = false;
    if (m_worker.joinable())
        m_worker.join();
}

std::uint32_t DesktopCamera::elapsedMs() const
{
    // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 10 gives 16.
    if (m_clock)
        return m_clock() - m_clockStart;
    auto elapsed = std::chrono::steady_clock::now() - m_startTime;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::uint32_t DesktopCamera::frameTime()
{
    // Counted from one frame before the start: the recorder takes a time of
    // 0 as "no base yet", as a phone's camera clock never gives it.
    const std::uint32_t index = ++m_framesDelivered;
    // Outside real time the stamp depends on the count alone: the first frame is 40 and the third
    // 120, whenever they are posted.
    return m_realTime && !m_clock ? elapsedMs() + 40 : index * 40;
}

void DesktopCamera::run()
{
    using namespace std::chrono;
    // About 25 frames a second; the microphone keeps pace with real time.
    const auto framePeriod = milliseconds(40);
    auto nextFrameAt = steady_clock::now();
    while (m_running) {
        deliverFrame();
        const std::int64_t due = static_cast<std::int64_t>(elapsedMs()) * kSampleRate / 1000;
        while (m_sampleCount + m_audioSamples <= due && m_running)
            deliverAudio();
        // Advances from the planned time, not from now. After a slow frame sleep_until returns at
        // once and the loop catches up.
        nextFrameAt += framePeriod;
        std::this_thread::sleep_until(nextFrameAt);
    }
}

std::vector<std::uint8_t> DesktopCamera::nextFrame()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_decoder) {
        // A video starts again at its end; a picture is its own every frame.
        if (!m_decoder->next()) {
            m_decoder->seek(0);
            m_decoder->next();
        }
        return m_decoder->rgba();
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4);
    // A stopped camera draws the scene at time 0, so previews taken then are identical.
    drawScene(rgba, m_started ? elapsedMs() : 0);
    return rgba;
}

void DesktopCamera::drawScene(std::vector<std::uint8_t>& rgba, std::uint32_t timeMs) const
{
    // A soft gradient room with a bright ball crossing it, so motion and
    // orientation show in the recording.
    const int ballX = static_cast<int>((timeMs / 10) % static_cast<std::uint32_t>(m_width > 0 ? m_width : 1));
    // At 480 x 360 the ball's centre is on row 120 with radius 46, and it moves a pixel every 10
    // ms, crossing in 4.8 seconds.
    const int ballY = m_height / 3;
    const int radius = m_height / 8 + 1;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)
                                     + static_cast<std::size_t>(x))
                                    * 4];
            // Red runs from 60 at the left to 180 at the right. The divisor falls back to 1 so a
            // one-pixel side does not divide by zero.
            p[0] = static_cast<std::uint8_t>(60 + 120 * x / (m_width > 1 ? m_width - 1 : 1));
            p[1] = static_cast<std::uint8_t>(80 + 100 * y / (m_height > 1 ? m_height - 1 : 1));
            p[2] = 140;
            p[3] = 255;
            const int dx = x - ballX, dy = y - ballY;
            if (dx * dx + dy * dy < radius * radius) {
                p[0] = 250;
                p[1] = 220;
                p[2] = 40;
            }
        }
    }
}

void DesktopCamera::deliverFrame()
{
    if (!m_started)
        return;
    std::vector<std::uint8_t> rgba = nextFrame();
    // Taken before the move below, which hands the pixels over.
    const int length = static_cast<int>(rgba.size());
    const int timeMs = static_cast<int>(frameTime());
    postNative(kNativeClass, "onCaptureVideo", {Value(std::move(rgba)), Value(length), Value(timeMs)});
}

void DesktopCamera::deliverAudio()
{
    if (!m_started)
        return;
    // A quiet 440 Hz tone on both channels.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_audioSamples) * 4);
    for (int i = 0; i < m_audioSamples; ++i) {
        // Time continues from the samples already sent, so the wave joins smoothly from one buffer
        // to the next.
        const double t = static_cast<double>(m_sampleCount + i) / kSampleRate;
        const auto sample = static_cast<std::int16_t>(std::lround(3000.0 * std::sin(2.0 * M_PI * 440.0 * t)));
        const auto u = static_cast<std::uint16_t>(sample);
        for (int c = 0; c < 2; ++c) {
            // Each sample is stored low byte first, with the channels at offsets 0 and 2 of a
            // four-byte group: -2 becomes fe ff.
            bytes[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(c * 2)]
                = static_cast<std::uint8_t>(u & 0xff);
            bytes[static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(c * 2) + 1]
                = static_cast<std::uint8_t>(u >> 8);
        }
    }
    m_sampleCount += m_audioSamples;
    postNative(kNativeClass, "onCaptureAudio", {Value(std::move(bytes))});
}

} // namespace host
