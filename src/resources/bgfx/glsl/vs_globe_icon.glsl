#version 330 core
#pragma shader_stage(vertex)
// A screen-aligned icon quad. Pixel sizes hold at the orbit distance and
// scale with perspective; metre sizes are true sizes.
uniform mat4 u_net_view_proj;
uniform vec4 u_net_viewport;
uniform vec4 u_net_params;
in vec3 a_position;
in vec2 a_texcoord1;
in vec2 a_texcoord5;
in vec4 a_color0;
out vec4 v_color0;
out vec2 v_texcoord0;
void main()
{
    vec2 vp = max(u_net_viewport.xy, vec2(1.0));
    vec4 clip = u_net_view_proj * vec4(a_position, 1.0);
    float aw = max(abs(clip.w), 1e-6);
    float size = u_net_params.y < 0.0
        ? -u_net_params.y * vp.y / (aw * 0.82842714)
        : max(u_net_params.y, 0.0) * max(u_net_params.x, 1e-6) / aw;
    clip.xy += a_texcoord1 * size * 2.0 / vp * clip.w;
    gl_Position = clip;
    v_color0 = a_color0;
    v_texcoord0 = a_texcoord5;
}
