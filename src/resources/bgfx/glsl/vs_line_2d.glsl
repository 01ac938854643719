#version 330 core
#pragma shader_stage(vertex)
// Pushes each end of a segment sideways by the half width and outwards by
// the end extension, so segments of a polyline overlap at their joints.
uniform vec4 u_network_camera;
uniform vec4 u_network_pixel;
uniform vec4 u_line_style;
in vec2 a_position;
in vec2 a_texcoord0;
in vec2 a_texcoord1;
in vec4 a_color0;
out vec4 v_color0;
void main()
{
    vec2 t = a_texcoord0 - a_position;
    float len = length(t);
    vec2 dir = len > 0.0 ? t / len : vec2(1.0, 0.0);
    vec2 offset = vec2(-dir.y, dir.x) * (a_texcoord1.x * u_line_style.x) - dir * u_line_style.y;
    vec2 base = u_network_camera.xy + a_position * u_network_camera.zw;
    gl_Position = vec4(base + offset * u_network_pixel.xy, 0.0, 1.0);
    v_color0 = a_color0;
}
