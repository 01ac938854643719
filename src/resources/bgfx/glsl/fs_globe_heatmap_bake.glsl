#version 330 core
#pragma shader_stage(fragment)
// Solid core, a fall to half at 0.4375 of the way out, then to nothing at
// the rim; premultiplied. A negative solid fraction clears the cell.
in vec2 v_offset;
in vec4 v_color0;
out vec4 fragColor;
void main()
{
    if (v_color0.a < 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    float e = length(v_offset);
    if (e >= 1.0)
        discard;
    float s = clamp(v_color0.a, 0.0, 0.9);
    float m = s + (1.0 - s) * 0.4375;
    float w = 1.0;
    if (e > m)
        w = mix(128.0 / 255.0, 0.0, (e - m) / max(1.0 - m, 0.0001));
    else if (e > s)
        w = mix(1.0, 128.0 / 255.0, (e - s) / max(m - s, 0.0001));
    fragColor = vec4(v_color0.rgb * w, w);
}
