#version 330 core
#pragma shader_stage(vertex)
uniform mat4 u_globe_view_proj;
in vec3 a_position;
void main()
{
    gl_Position = u_globe_view_proj * vec4(a_position, 1.0);
}
