#version 330 core
#pragma shader_stage(vertex)
// Logical pixels, origin top-left and y down, to clip space.
uniform vec4 u_hud_viewport;
in vec2 a_position;
in vec2 a_texcoord0;
in vec4 a_color0;
out vec4 v_color0;
out vec2 v_texcoord0;
void main()
{
    vec2 viewport = max(u_hud_viewport.xy, vec2(1.0, 1.0));
    gl_Position = vec4(a_position.x / viewport.x * 2.0 - 1.0, 1.0 - a_position.y / viewport.y * 2.0, 0.0, 1.0);
    v_color0 = a_color0;
    v_texcoord0 = a_texcoord0;
}
