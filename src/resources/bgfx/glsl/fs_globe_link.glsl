#version 330 core
#pragma shader_stage(fragment)
// Antialiased capsule: coverage falls off around the half width from the
// segment, ends rounded. The pixel's place along and across the segment
// comes from its window position, and its depth is that of the nearest
// point of the segment: a segment drawn as a point shows and meets what
// lies around it as its ribbon does, and the segments of a bent pipe meet
// at the depth of their shared end. A pixel lies behind that depth the
// less it covers, by up to the depth its segment gains over its width and
// two pixels, four times over, and a few steps of the depth buffer: the
// faint rim a segment lays over the next one never hides that one's
// middle, which would show the ground through the pipe. Pixels off the
// capsule are left as they are without a discard, which slows a software
// rasteriser down: transparent black blends to nothing, and the farthest
// depth passes only where the buffer is still clear, which it keeps.
uniform vec4 u_net_viewport;
uniform vec4 u_net_framebuffer;
in vec4 v_color0;
flat in vec4 v_segment_start;
flat in vec4 v_capsule;
out vec4 fragColor;
void main()
{
    vec2 scale = max(u_net_framebuffer.xy, vec2(1.0)) / max(u_net_viewport.xy, vec2(1.0));
    vec2 q = (gl_FragCoord.xy - v_segment_start.xy) / scale;
    vec2 u = v_segment_start.zw;
    vec2 p = vec2(dot(q, u), dot(q, vec2(-u.y, u.x)));
    float len = v_capsule.x;
    float w = v_capsule.y;
    float e = w + 1.0;
    float s = length(vec2(p.x - clamp(p.x, 0.0, len), p.y));
    float a = max(fwidth(s), 0.5);
    float coverage = 1.0 - smoothstep(w - a, w + a, s);
    float alpha = v_color0.a * coverage;
    bool outside = w <= 0.0 || alpha <= 0.001 || abs(p.y) > e || p.x < -e || p.x > len + e;
    float along = len > 0.0001 ? clamp(p.x / len, 0.0, 1.0) : 0.5;
    float depth = mix(v_capsule.z, v_capsule.w, along);
    float slope = abs(v_capsule.w - v_capsule.z) / max(len, 1.0);
    float behind = (1.0 - coverage) * (4.0 * slope * (w + 2.0) + 1.0 / 524288.0);
    gl_FragDepth = outside ? 1.0 : min(depth + behind, 1.0);
    fragColor = outside ? vec4(0.0) : vec4(v_color0.rgb * alpha, alpha);
}
