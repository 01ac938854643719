#version 330 core
#pragma shader_stage(fragment)
// The tile blended towards the background colour by its fourth component;
// always opaque.
uniform sampler2D s_tile;
uniform vec4 u_imagery_background;
in vec2 v_texcoord0;
out vec4 fragColor;
void main()
{
    vec3 tile = texture(s_tile, v_texcoord0).rgb;
    fragColor = vec4(mix(tile, u_imagery_background.rgb, u_imagery_background.a), 1.0);
}
