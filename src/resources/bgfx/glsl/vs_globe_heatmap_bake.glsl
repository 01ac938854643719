#version 330 core
#pragma shader_stage(vertex)
// A stamp's square, clipped to its 256-texel cell, placed in the page.
// u_heat_bake: page side, y direction of the render target.
uniform vec4 u_heat_bake;
in vec2 a_position;
in vec4 a_texcoord0;
in vec4 a_color0;
in vec2 a_texcoord1;
out vec2 v_offset;
out vec4 v_color0;
void main()
{
    float radius = max(a_texcoord0.z, 0.0001);
    vec2 p = clamp(a_texcoord0.xy + a_position * radius, 0.0, 256.0);
    vec2 q = (a_texcoord1 + p) / u_heat_bake.x;
    gl_Position = vec4(2.0 * q.x - 1.0, u_heat_bake.y * (1.0 - 2.0 * q.y), 0.0, 1.0);
    v_offset = (p - a_texcoord0.xy) / radius;
    v_color0 = vec4(a_color0.rgb, a_texcoord0.w);
}
