#pragma once

namespace engine {
class GLProgram;
struct Point;
class Sprite;
class Texture2D;
}

// A two-pass separable Gaussian blur of a texture on the GPU.
class TextureBlur {
public:
    static constexpr int kMaxTaps = 64;
    static constexpr const char* kFragmentFile = "res/shaders/Blur.fsh";

    // n taps: the centre's weight first, then each side's; the centre and
    // both sides add up to 1. Returns n (0 writes nothing).
    static int calculateGaussianWeights(int n, float* weights);
    // One pass's program; retained by the caller (one reference). Null when
    // the shader does not build.
    static engine::GLProgram* getBlurShader(const engine::Point& pixelSize, const engine::Point& direction, int radius,
                                            const float* weights);
    // A sprite showing the blurred texture (autoreleased); null on failure.
    [[nodiscard]] static engine::Sprite* create(engine::Texture2D* texture, int radius, int step);
};
