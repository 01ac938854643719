#version 330 core
#pragma shader_stage(vertex)
// Two link segments that follow each other as one point primitive: the
// square round both of the line program's rectangles. Each rectangle goes to
// the fragment shader as a ready-made test, so that it does the least work
// per sample. u_line_style.zw: framebuffer pixels per pixel, across and down.
uniform vec4 u_network_camera;
uniform vec4 u_network_pixel;
uniform vec4 u_line_style;
in vec2 a_position;
in vec2 a_texcoord0;
in vec2 a_texcoord1;
in vec2 a_texcoord2;
in vec4 a_color0;
in vec4 a_color1;
// The rectangles' offsets (first in xy, second in zw), their axes scaled to
// the half sizes (first, second) and their colours as RGBA8.
flat out vec4 v_texcoord0;
flat out vec4 v_texcoord1;
flat out vec4 v_texcoord2;
flat out uvec2 v_texcoord3;
// In framebuffer window coordinates p, the rectangle is
// max(|dot(p, axes.xy) + offset.x|, |dot(p, axes.zw) + offset.y|) <= 1.
struct Rect {
    vec2 lo;
    vec2 hi;
    vec4 axes;
    vec2 offset;
    uint rgba;
};
Rect rectOf(vec2 a, vec2 b, vec4 colour, vec2 framebuffer)
{
    vec2 t = (b - a) * u_network_camera.zw / u_network_pixel.xy;
    float len = length(t);
    if (!(len > 0.0) || colour.a <= 0.0) {
        // Nothing to draw: an empty box and a test no sample passes.
        return Rect(vec2(1.0e9), vec2(-1.0e9), vec4(0.0), vec2(2.0), 0u);
    }
    vec2 clip = u_network_camera.xy + 0.5 * (a + b) * u_network_camera.zw;
    vec2 centre = (0.5 * clip + 0.5) * framebuffer;
    vec2 dir = t / len;
    float halfLength = 0.5 * len + u_line_style.y;
    vec2 extent = (halfLength * abs(dir) + u_line_style.x * abs(dir.yx)) * u_line_style.zw;
    // View pixels run down, framebuffer ones up.
    vec2 up = vec2(1.0, -1.0) / u_line_style.zw;
    vec4 axes = vec4(dir * up / halfLength, vec2(-dir.y, dir.x) * up / u_line_style.x);
    uvec4 c = uvec4(floor(colour * 255.0 + 0.5));
    return Rect(centre - extent, centre + extent, axes, -vec2(dot(centre, axes.xy), dot(centre, axes.zw)),
                c.r | (c.g << 8) | (c.b << 16) | (c.a << 24));
}
void main()
{
    vec2 framebuffer = 2.0 * u_line_style.zw / abs(u_network_pixel.xy);
    Rect first = rectOf(a_position, a_texcoord0, a_color0, framebuffer);
    Rect second = rectOf(a_texcoord1, a_texcoord2, a_color1, framebuffer);
    vec2 lo = min(first.lo, second.lo);
    vec2 hi = max(first.hi, second.hi);
    // Both empty: beyond the far plane, so dropped before setup.
    gl_Position = first.rgba == 0u && second.rgba == 0u ? vec4(0.0, 0.0, 2.0, 1.0)
                                                        : vec4((lo + hi) / framebuffer - 1.0, 0.0, 1.0);
    // Samples are tested against the square too: a hair more than the box.
    gl_PointSize = max(hi.x - lo.x, hi.y - lo.y) + 0.02;
    v_texcoord0 = vec4(first.offset, second.offset);
    v_texcoord1 = first.axes;
    v_texcoord2 = second.axes;
    v_texcoord3 = uvec2(first.rgba, second.rgba);
}
