#version 330 core
#pragma shader_stage(fragment)
// Antialiased capsule: coverage falls off around the half width from the
// segment, ends rounded. The pixel's place along and across the segment
// comes from its window position, and its depth runs evenly from one end
// of the ribbon's quad to the other, as the quad's plane gives it: a
// segment drawn as a point shows and meets what lies around it as its
// ribbon does. Pixels off the capsule are left as they are without a
// discard, which slows a software rasteriser down: transparent black
// blends to nothing, and the farthest depth passes only where the buffer
// is still clear, which it keeps.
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
    float alpha = v_color0.a * (1.0 - smoothstep(w - a, w + a, s));
    bool outside = w <= 0.0 || alpha <= 0.001 || abs(p.y) > e || p.x < -e || p.x > len + e;
    float along = clamp((p.x + e) / (len + 2.0 * e), 0.0, 1.0);
    gl_FragDepth = outside ? 1.0 : mix(v_capsule.z, v_capsule.w, along);
    fragColor = outside ? vec4(0.0) : vec4(v_color0.rgb * alpha, alpha);
}
