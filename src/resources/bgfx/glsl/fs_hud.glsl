#version 330 core
#pragma shader_stage(fragment)
// Atlas and vertex colours are both premultiplied.
uniform sampler2D s_hud_atlas;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 fragColor;
void main()
{
    fragColor = texture(s_hud_atlas, v_texcoord0) * v_color0;
}
