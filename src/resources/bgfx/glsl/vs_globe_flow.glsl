#version 330 core
#pragma shader_stage(vertex)
// The link ribbon of a flow-direction stroke, lifted eight pixels towards
// the eye so that it floats in front of its pipe. The stroke's ends are
// given in pixels from its anchor on the link and turned into metres at the
// orbit distance's screen scale, so that a zoom uploads nothing.
uniform mat4 u_net_view_proj;
uniform vec4 u_net_viewport;
uniform vec4 u_net_params;
uniform vec4 u_net_camera_eye;
uniform vec4 u_net_framebuffer;
in vec3 a_position;
in vec3 a_texcoord0;
in vec2 a_texcoord1;
in vec4 a_color0;
in float a_texcoord2;
in vec3 a_texcoord3;
out vec4 v_color0;
// As the link ribbons give them to the fragment program.
flat out vec4 v_segment_start;
flat out vec4 v_capsule;

vec2 pixelDelta(vec4 p, vec4 q, vec2 vp)
{
    return (q.xy / q.w - p.xy / p.w) * vp * 0.5;
}

// Moves a point towards the eye by the world length of eight pixels at its
// depth.
vec3 towardsEye(vec3 p, float vpHeight)
{
    vec3 toEye = u_net_camera_eye.xyz - p;
    float distanceToEye = length(toEye);
    if (distanceToEye <= 1e-6)
        return p;
    float clipW = (u_net_view_proj * vec4(p, 1.0)).w;
    return p + toEye / distanceToEye * (8.0 * max(abs(clipW), 1e-6) * 0.82842714 / vpHeight);
}

void main()
{
    vec2 vp = max(u_net_viewport.xy, vec2(1.0));
    // The 45 degree field of view spans twice its half-angle's tangent.
    float metresPerPixel = max(u_net_params.x, 1.0) * 0.82842712 / vp.y;
    vec3 a = towardsEye(a_position + a_texcoord0 * metresPerPixel, vp.y);
    vec3 b = towardsEye(a_position + a_texcoord3 * metresPerPixel, vp.y);
    vec4 ca = u_net_view_proj * vec4(a, 1.0);
    vec4 cb = u_net_view_proj * vec4(b, 1.0);
    vec2 d = pixelDelta(ca, cb, vp);
    float len = length(d);
    vec2 u = len > 0.0001 ? d / len : vec2(1.0, 0.0);
    vec2 n = vec2(-u.y, u.x);

    // With links in metres a stroke gives its own half width, negated.
    bool metres = u_net_viewport.z < 0.0;
    float w = metres ? -a_texcoord2 : max(u_net_viewport.z + a_texcoord2, 0.0);

    float e = w + 1.0;
    float t = a_texcoord1.x;
    float side = a_texcoord1.y;
    vec4 clip = mix(ca, cb, t);
    clip.xy += (u * (2.0 * t - 1.0) + n * side) * e * 2.0 / vp * clip.w;
    gl_Position = clip;
    v_color0 = a_color0;
    vec2 scale = max(u_net_framebuffer.xy, vec2(1.0)) / vp;
    v_segment_start = vec4((ca.xy / ca.w * 0.5 + 0.5) * vp * scale, u);
    v_capsule = vec4(len, w, vec2(ca.z / ca.w, cb.z / cb.w) * u_net_params.z + u_net_params.w);
}
