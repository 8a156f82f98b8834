/*
 * Holds GLSL ES sources as string constants, to be compiled in vertex and fragment pairs. A pair
 * fits when the vertex shader writes each varying that the fragment shader reads. Attribute and
 * uniform names must match the constants in GLProgram, which binds and looks them up by name.
 */
#pragma once

// Sources of the built-in programs. Program files of the game may reuse the
// vertex shaders (a blur pass pairs the position-texture-colour one with its
// own fragment shader).
namespace engine::shaders {

inline constexpr const char* kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Multiplies per component: vertex colour (1, 1, 1, 0.5) with texel (1, 0, 0, 1) gives (1, 0, 0,
// 0.5).
inline constexpr const char* kPositionTextureColorFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// The test reads the texture's alpha before the vertex colour is applied, so fading the vertex
// colour does not change which pixels pass. With a threshold of 0.5, alpha 0.5 is discarded and
// 0.6 is kept.
inline constexpr const char* kPositionTextureColorAlphaTestFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    // Only pixels above the threshold are drawn (and so reach the stencil).
    if (texColor.a <= u_alphaValue)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// Writes no v_fragmentColor, so it cannot be linked with a fragment shader that reads it.
inline constexpr const char* kPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

inline constexpr const char* kPositionTextureFrag = R"(
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

inline constexpr const char* kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec4 v_fragmentColor;
void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

inline constexpr const char* kPositionColorFrag = R"(
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

inline constexpr const char* kPositionUColorVert = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
void main()
{
    gl_Position = u_MVPMatrix * a_position;
}
)";

// One colour covers the whole draw. Uniforms start at zero after linking, so until u_color is set
// the output is (0, 0, 0, 0).
inline constexpr const char* kPositionUColorFrag = R"(
uniform vec4 u_color;
void main()
{
    gl_FragColor = u_color;
}
)";

// Text: the texture holds coverage only (A8); the colour comes per vertex.
inline constexpr const char* kPositionTextureA8ColorFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(u_texture, v_texCoord).a);
}
)";

} // namespace engine::shaders
