#version 330 core
#pragma shader_stage(vertex)
// An arrow shows from its reveal level on (fading in over the level below),
// on links long enough on screen and with flow; a hidden one collapses.
uniform vec4 u_network_camera;
uniform vec4 u_network_pixel;
uniform vec4 u_flow_style;
uniform vec4 u_flow_limits;
in vec2 a_position;
in vec2 a_texcoord0;
in vec2 a_texcoord1;
in vec2 a_texcoord2;
in vec4 a_color0;
in vec2 a_texcoord3;
out vec4 v_color0;
out vec2 v_texcoord0;
void main()
{
    float show = clamp(a_texcoord2.x - u_flow_style.z + 1.0, 0.0, 1.0)
        * step(u_flow_limits.x, a_texcoord2.y * u_flow_style.w) * abs(a_texcoord3.x);
    vec2 d = a_texcoord0 * a_texcoord3.x;
    vec2 q = a_texcoord1 * (0.5 * u_flow_style.x + u_flow_style.y + 1.0);
    vec2 offset = (d * q.x + vec2(-d.y, d.x) * q.y) * show;
    vec2 base = u_network_camera.xy + a_position * u_network_camera.zw;
    gl_Position = vec4(base + offset * u_network_pixel.xy, 0.0, 1.0);
    v_color0 = vec4(a_color0.rgb, a_color0.a * show);
    v_texcoord0 = q;
}
