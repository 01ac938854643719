#version 330 core
#pragma shader_stage(vertex)
// A terrain tile relative to the render origin; its 0..1 texture
// coordinates are mapped onto its part of the imagery page.
uniform mat4 u_globe_view_proj;
uniform vec4 u_globe_tile;
in vec3 a_position;
in vec2 a_texcoord0;
out vec2 v_texcoord0;
void main()
{
    gl_Position = u_globe_view_proj * vec4(a_position, 1.0);
    v_texcoord0 = u_globe_tile.xy + a_texcoord0 * u_globe_tile.zw;
}
