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
flat out vec4 v_color0;
// The rectangle's axes along and across the segment, per framebuffer pixel
// with y up: dotted with a framebuffer offset they give pixels.
flat out vec4 v_texcoord0;
// Centre in framebuffer window coordinates; half length with the end
// extension (negative for a segment without length) and half width.
flat out vec4 v_texcoord1;
void main()
{
    vec2 t = (a_texcoord0 - a_position) * u_network_camera.zw / u_network_pixel.xy;
    float len = length(t);
    vec2 dir = len > 0.0 ? t / len : vec2(1.0, 0.0);
    float halfLength = len > 0.0 ? 0.5 * len + u_line_style.y : -1.0;
    vec2 extent = (max(halfLength, 0.0) * abs(dir) + u_line_style.x * abs(dir.yx)) * u_line_style.zw;
    vec2 centre = u_network_camera.xy + 0.5 * (a_position + a_texcoord0) * u_network_camera.zw;
    vec2 framebuffer = 2.0 * u_line_style.zw / abs(u_network_pixel.xy);
    gl_Position = vec4(centre, 0.0, 1.0);
    // Samples are tested against the square too: a hair more than the extent.
    gl_PointSize = 2.0 * max(extent.x, extent.y) + 0.02;
    vec2 up = vec2(1.0, -1.0) / u_line_style.zw;
    v_color0 = a_color0;
    v_texcoord0 = vec4(dir * up, vec2(-dir.y, dir.x) * up);
    v_texcoord1 = vec4((0.5 * centre + 0.5) * framebuffer, halfLength, u_line_style.x);
}
