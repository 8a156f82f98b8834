// One pass of a separable blur: weights[0] for the centre, weights[i] for
// the texels i steps away on both sides along `direction`.
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec2 pixelSize;
uniform vec2 direction;
uniform int radius;
uniform float weights[64];

void main()
{
    vec4 sum = texture2D(u_texture, v_texCoord) * weights[0];
    for (int i = 1; i < 64; i++) {
        if (i >= radius)
            break;
        vec2 offset = float(i) * direction * pixelSize;
        sum += texture2D(u_texture, v_texCoord + offset) * weights[i];
        sum += texture2D(u_texture, v_texCoord - offset) * weights[i];
    }
    gl_FragColor = sum * v_fragmentColor;
}
