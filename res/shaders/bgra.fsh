varying vec2 v_texCoord;
uniform sampler2D u_texture;

// The recorder reads blue, green, red, alpha: swap red and blue.
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord).bgra;
}
