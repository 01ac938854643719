#version 330 core
#pragma shader_stage(vertex)
// A link segment short on screen as one point primitive instead of two
// triangles: the point is the square round the line program's rectangle
// (square caps included), which the fragment shader carves out per sample.
// u_line_style.zw: framebuffer pixels per pixel, across and down.
uniform vec4 u_network_camera;
uniform vec4 u_network_pixel;
uniform vec4 u_line_style;
in vec2 a_position;
in vec2 a_texcoord0;
in vec4 a_color0;
// Everything the fragment shader needs in one varying, as each costs per
// point: the centre in framebuffer window coordinates (float bits); the
// direction as the tangent of its half angle (low 16 bits) and the half
// length with the end extension up to 64 px (high 16 bits); RGBA8.
flat out uvec4 v_texcoord0;
const float kMaxHalfLength = 64.0;
uint unorm16(float value)
{
    return uint(floor(clamp(value, 0.0, 1.0) * 65535.0 + 0.5));
}
void main()
{
    vec2 t = (a_texcoord0 - a_position) * u_network_camera.zw / u_network_pixel.xy;
    float len = length(t);
    if (!(len > 0.0) || a_color0.a <= 0.0) {
        // Nothing to draw: beyond the far plane, so dropped before setup.
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
        gl_PointSize = 1.0;
        v_texcoord0 = uvec4(0u);
        return;
    }
    // The rectangle is symmetric: a direction with x >= 0 draws the same,
    // and its half angle's tangent lies in -1..1.
    vec2 dir = t.x < 0.0 ? -t / len : t / len;
    float halfLength = 0.5 * len + u_line_style.y;
    vec2 extent = (halfLength * abs(dir) + u_line_style.x * abs(dir.yx)) * u_line_style.zw;
    vec2 centre = u_network_camera.xy + 0.5 * (a_position + a_texcoord0) * u_network_camera.zw;
    vec2 framebuffer = 2.0 * u_line_style.zw / abs(u_network_pixel.xy);
    gl_Position = vec4(centre, 0.0, 1.0);
    // Samples are tested against the square too: a hair more than the extent.
    gl_PointSize = 2.0 * max(extent.x, extent.y) + 0.02;
    uvec4 rgba = uvec4(floor(a_color0 * 255.0 + 0.5));
    float tanHalf = dir.y / (1.0 + dir.x);
    v_texcoord0 = uvec4(floatBitsToUint((0.5 * centre + 0.5) * framebuffer),
                        unorm16(0.5 * tanHalf + 0.5) | (unorm16(halfLength / kMaxHalfLength) << 16),
                        rgba.r | (rgba.g << 8) | (rgba.b << 16) | (rgba.a << 24));
}
