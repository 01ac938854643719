#version 330 core
#pragma shader_stage(fragment)
// The capsule of an underground link: 7-pixel dashes and gaps along the
// segment, starting 2 pixels before it, faded.
uniform vec4 u_net_viewport;
uniform vec4 u_net_framebuffer;
in vec4 v_color0;
flat in vec4 v_segment_start;
flat in vec4 v_capsule;
out vec4 fragColor;
void main()
{
    float len = v_capsule.x;
    float w = v_capsule.y;
    if (w <= 0.0)
        discard;
    vec2 scale = max(u_net_framebuffer.xy, vec2(1.0)) / max(u_net_viewport.xy, vec2(1.0));
    vec2 q = (gl_FragCoord.xy - v_segment_start.xy) / scale;
    vec2 u = v_segment_start.zw;
    vec2 p = vec2(dot(q, u), dot(q, vec2(-u.y, u.x)));
    if (mod(floor((p.x + 2.0) / 7.0), 2.0) >= 1.0)
        discard;
    float s = length(vec2(p.x - clamp(p.x, 0.0, len), p.y));
    float a = max(fwidth(s), 0.5);
    float alpha = v_color0.a * (1.0 - smoothstep(w - a, w + a, s)) * 0.62;
    if (alpha <= 0.001)
        discard;
    fragColor = vec4(v_color0.rgb * alpha, alpha);
}
