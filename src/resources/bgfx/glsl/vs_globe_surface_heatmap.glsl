#version 330 core
#pragma shader_stage(vertex)
// The terrain tile with a second coordinate into its heat-map cell.
uniform mat4 u_globe_view_proj;
uniform vec4 u_globe_tile;
uniform vec4 u_globe_heatmap;
in vec3 a_position;
in vec2 a_texcoord0;
out vec2 v_texcoord0;
out vec2 v_texcoord1;
void main()
{
    gl_Position = u_globe_view_proj * vec4(a_position, 1.0);
    v_texcoord0 = u_globe_tile.xy + a_texcoord0 * u_globe_tile.zw;
    v_texcoord1 = u_globe_heatmap.xy + a_texcoord0 * u_globe_heatmap.zw;
}
