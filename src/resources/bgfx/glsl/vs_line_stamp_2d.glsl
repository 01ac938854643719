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
// Centre in framebuffer window coordinates; the unit direction along the
// segment in view pixels, y down.
flat out vec4 v_texcoord0;
// Half length with the end extension (negative for a segment without
// length), the colour's RGB as one exact integer and its alpha: two
// varyings instead of three, as each costs per primitive.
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
    float rgb = dot(floor(a_color0.rgb * 255.0 + 0.5), vec3(1.0, 256.0, 65536.0));
    v_texcoord0 = vec4((0.5 * centre + 0.5) * framebuffer, dir);
    v_texcoord1 = vec4(halfLength, rgb, a_color0.a, 0.0);
}
