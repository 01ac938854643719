#version 330 core
#pragma shader_stage(fragment)
out vec4 fragColor;
void main()
{
    fragColor = vec4(0.92, 0.92, 0.92, 1.0);
}
