#version 330 core
#pragma shader_stage(fragment)
// Imagery blended towards the background colour by u_globe_background.w.
uniform sampler2D s_globe_tile;
uniform vec4 u_globe_background;
in vec2 v_texcoord0;
out vec4 fragColor;
void main()
{
    vec3 imagery = texture(s_globe_tile, v_texcoord0).rgb;
    fragColor = vec4(mix(imagery, u_globe_background.rgb, u_globe_background.w), 1.0);
}
