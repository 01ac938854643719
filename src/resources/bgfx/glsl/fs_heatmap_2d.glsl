#version 330 core
#pragma shader_stage(fragment)
// Solid core, then half strength at the knee, then nothing at the rim;
// premultiplied output.
uniform vec4 u_heatmap_style;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 fragColor;
void main()
{
    float d = length(v_texcoord0);
    if (d >= 1.0)
        discard;
    float core = clamp(u_heatmap_style.y, 0.0, 0.9);
    float knee = core + (1.0 - core) * 0.4375;
    float falloff = 1.0;
    if (d > knee)
        falloff = mix(0.5, 0.0, (d - knee) / max(1.0 - knee, 0.0001));
    else if (d > core)
        falloff = mix(1.0, 0.5, (d - core) / max(knee - core, 0.0001));
    float a = falloff * clamp(u_heatmap_style.x, 0.0, 1.0) * v_color0.a;
    if (a <= 0.001)
        discard;
    fragColor = vec4(v_color0.rgb * a, a);
}
