#version 330 core
#pragma shader_stage(fragment)
// A disc whose edge softens over one pixel.
uniform vec4 u_marker_style;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 fragColor;
void main()
{
    float d = length(v_texcoord0);
    float coverage = 1.0 - smoothstep(1.0 - 1.0 / max(u_marker_style.x, 1.0), 1.0, d);
    if (coverage <= 0.0)
        discard;
    fragColor = vec4(v_color0.rgb, v_color0.a * coverage);
}
