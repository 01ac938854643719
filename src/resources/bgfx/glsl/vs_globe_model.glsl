#version 330 core
#pragma shader_stage(vertex)
uniform mat4 u_net_view_proj;
in vec3 a_position;
in vec3 a_normal;
in vec2 a_texcoord5;
in float a_texcoord2;
out vec3 v_normal;
out vec2 v_texcoord0;
out vec2 v_model;
void main()
{
    gl_Position = u_net_view_proj * vec4(a_position, 1.0);
    v_normal = normalize(a_normal);
    v_texcoord0 = a_texcoord5;
    // Height for a faint ambient gradient, and the highlight weight.
    v_model = vec2(a_position.z, a_texcoord2);
}
