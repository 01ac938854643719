#version 330 core
#pragma shader_stage(vertex)
// A screen-aligned disc; metre radii are measured on screen along the
// camera's right vector or the world x axis.
uniform mat4 u_net_view_proj;
uniform vec4 u_net_viewport;
uniform vec4 u_net_camera_right;
in vec3 a_position;
in vec2 a_texcoord1;
in vec4 a_color0;
in float a_texcoord2;
in float a_texcoord4;
out vec4 v_color0;
out vec2 v_corner;
void main()
{
    vec2 vp = max(u_net_viewport.xy, vec2(1.0));
    vec4 clip = u_net_view_proj * vec4(a_position, 1.0);
    float r = u_net_viewport.w;
    if (r < 0.0) {
        vec3 axis = a_texcoord4 > 0.5 ? u_net_camera_right.xyz : vec3(1.0, 0.0, 0.0);
        vec4 edge = u_net_view_proj * vec4(a_position + axis * (-u_net_viewport.w), 1.0);
        r = length((edge.xy / edge.w - clip.xy / clip.w) * vp * 0.5);
    }
    clip.xy += a_texcoord1 * max(r + a_texcoord2, 0.0) * 2.0 / vp * clip.w;
    gl_Position = clip;
    v_color0 = a_color0;
    v_corner = a_texcoord1;
}
