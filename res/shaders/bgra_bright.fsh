varying vec2 v_texCoord;
uniform sampler2D u_texture;

// The camera picture, a little lighter, with red and blue swapped for the
// recorder's blue-green-red-alpha order.
void main()
{
    vec4 colour = texture2D(u_texture, v_texCoord);
    vec3 lighter = min(colour.rgb * 1.12 + vec3(0.03), vec3(1.0));
    gl_FragColor = vec4(lighter.b, lighter.g, lighter.r, colour.a);
}
