#version 330 core
#pragma shader_stage(fragment)
// The capsule of an underground link: 7-pixel dashes and gaps along the
// segment, starting 2 pixels before it, faded.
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
    if (mod(floor((p.x + 2.0) / 7.0), 2.0) >= 1.0)
        discard;
    float s = length(vec2(p.x - clamp(p.x, 0.0, len), p.y));
    float a = max(fwidth(s), 0.5);
    float alpha = v_color0.a * (1.0 - smoothstep(w - a, w + a, s)) * 0.62;
    if (alpha <= 0.001)
        discard;
    fragColor = vec4(v_color0.rgb * alpha, alpha);
}
