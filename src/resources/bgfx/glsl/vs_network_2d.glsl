#version 330 core
#pragma shader_stage(vertex)
// Node markers, halos and heat-map discs: a square of the given radius in
// pixels round the anchor, whatever the zoom.
uniform vec4 u_network_camera;
uniform vec4 u_network_pixel;
uniform vec4 u_marker_style;
in vec2 a_position;
in vec2 a_texcoord0;
in vec4 a_color0;
out vec4 v_color0;
out vec2 v_texcoord0;
void main()
{
    vec2 base = u_network_camera.xy + a_position * u_network_camera.zw;
    vec2 offset = a_texcoord0 * u_marker_style.x;
    gl_Position = vec4(base + offset * u_network_pixel.xy, 0.0, 1.0);
    v_color0 = a_color0;
    v_texcoord0 = a_texcoord0;
}
