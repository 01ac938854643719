#version 330 core
#pragma shader_stage(vertex)
// The tiles of the view that hold marker layers, in clip space.
in vec2 a_position;
void main()
{
    gl_Position = vec4(a_position, 0.0, 1.0);
}
