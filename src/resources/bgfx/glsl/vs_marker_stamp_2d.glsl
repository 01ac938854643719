#version 330 core
#pragma shader_stage(vertex)
// A node marker as one point primitive instead of two triangles: the point
// is the marker's square. u_marker_style.y: framebuffer pixels per pixel.
uniform vec4 u_network_camera;
uniform vec4 u_network_pixel;
uniform vec4 u_marker_style;
in vec2 a_position;
in vec4 a_color0;
flat out vec4 v_color0;
// The centre in framebuffer window coordinates.
flat out vec2 v_texcoord0;
void main()
{
    if (a_color0.a <= 0.0) {
        // Nothing to draw: beyond the far plane, so dropped before setup.
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
        gl_PointSize = 1.0;
        v_color0 = vec4(0.0);
        v_texcoord0 = vec2(0.0);
        return;
    }
    vec2 centre = u_network_camera.xy + a_position * u_network_camera.zw;
    vec2 framebuffer = 2.0 * u_marker_style.y / abs(u_network_pixel.xy);
    gl_Position = vec4(centre, 0.0, 1.0);
    gl_PointSize = 2.0 * u_marker_style.x * u_marker_style.y;
    v_color0 = a_color0;
    v_texcoord0 = (0.5 * centre + 0.5) * framebuffer;
}
