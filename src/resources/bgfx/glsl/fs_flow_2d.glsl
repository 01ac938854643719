#version 330 core
#pragma shader_stage(fragment)
// An open chevron pointing along +x of the arrow's pixel frame.
uniform vec4 u_flow_style;
in vec4 v_color0;
in vec2 v_texcoord0;
out vec4 fragColor;
float segmentDistance(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float t = clamp(dot(p - a, ab) / max(dot(ab, ab), 1e-8), 0.0, 1.0);
    return length(p - a - ab * t);
}
void main()
{
    float size = u_flow_style.x;
    vec2 tip = vec2(0.5 * size, 0.0);
    float dist = min(segmentDistance(v_texcoord0, vec2(-0.5 * size, 0.4 * size), tip),
                     segmentDistance(v_texcoord0, vec2(-0.5 * size, -0.4 * size), tip));
    float a = v_color0.a * (1.0 - smoothstep(u_flow_style.y - 0.5, u_flow_style.y + 0.5, dist));
    if (a <= 0.0)
        discard;
    fragColor = vec4(v_color0.rgb, a);
}
