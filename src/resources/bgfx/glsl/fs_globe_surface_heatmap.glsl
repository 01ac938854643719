#version 330 core
#pragma shader_stage(fragment)
// The baked cell is premultiplied: it goes over the imagery scaled by the
// heat-map opacity.
uniform sampler2D s_globe_tile;
uniform sampler2D s_globe_heatmap;
uniform vec4 u_globe_background;
uniform vec4 u_globe_heatmap_style;
in vec2 v_texcoord0;
in vec2 v_texcoord1;
out vec4 fragColor;
void main()
{
    vec3 base = mix(texture(s_globe_tile, v_texcoord0).rgb, u_globe_background.rgb, u_globe_background.w);
    vec4 heat = texture(s_globe_heatmap, v_texcoord1);
    float opacity = clamp(u_globe_heatmap_style.x, 0.0, 1.0);
    fragColor = vec4(base * (1.0 - heat.a * opacity) + heat.rgb * opacity, 1.0);
}
