#version 330 core
#pragma shader_stage(fragment)
// Antialiased capsule: coverage falls off around the half width from the
// segment, ends rounded.
in vec4 v_color0;
in vec4 v_segment;
in vec2 v_segment_size;
out vec4 fragColor;
void main()
{
    float len = v_segment_size.x;
    float w = v_segment_size.y;
    if (w <= 0.0)
        discard;
    vec2 p = v_segment.xy / v_segment.z;
    float s = length(vec2(p.x - clamp(p.x, 0.0, len), p.y));
    float a = max(fwidth(s), 0.5);
    float alpha = v_color0.a * (1.0 - smoothstep(w - a, w + a, s));
    if (alpha <= 0.001)
        discard;
    fragColor = vec4(v_color0.rgb * alpha, alpha);
}
