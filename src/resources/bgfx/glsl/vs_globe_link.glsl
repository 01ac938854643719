#version 330 core
#pragma shader_stage(vertex)
// A capsule ribbon around one segment: the quad grows by the half width
// plus a pixel of antialiasing on every side, in screen pixels, so it keeps
// its width at any depth. Metre widths are measured across the segment at
// its middle. A short segment may be drawn as one point over the square
// round its quad instead, from its first vertex, which software
// rasterisers set up for much less than a quad.
uniform mat4 u_net_view_proj;
uniform vec4 u_net_viewport;
// z, w: window depth from normalised depth, as depth * z + w.
uniform vec4 u_net_params;
// Framebuffer pixels of the view across and down; z is 1 when the draw is
// of points.
uniform vec4 u_net_framebuffer;
in vec3 a_position;
in vec3 a_texcoord0;
in vec2 a_texcoord1;
in vec4 a_color0;
in float a_texcoord2;
in vec3 a_texcoord3;
out vec4 v_color0;
// Where the segment starts in framebuffer pixels, and its direction.
flat out vec4 v_segment_start;
// Length and half width in pixels, window depths of the segment's two ends.
flat out vec4 v_capsule;

vec2 pixelDelta(vec4 p, vec4 q, vec2 vp)
{
    return (q.xy / q.w - p.xy / p.w) * vp * 0.5;
}

// How far in front of the near plane a clip position lies, negative
// behind it: the plane lies at clip z = -w, or at z = 0 where window depth
// is clip depth (a depth offset of 0).
float nearSide(vec4 clip)
{
    return clip.z + 2.0 * u_net_params.w * clip.w;
}

void main()
{
    vec2 vp = max(u_net_viewport.xy, vec2(1.0));
    // Only the part of the segment in front of the near plane is laid out,
    // so that its window positions and depths are those of what shows.
    vec3 a = a_position;
    vec3 b = a_texcoord0;
    vec4 ca = u_net_view_proj * vec4(a, 1.0);
    vec4 cb = u_net_view_proj * vec4(b, 1.0);
    float na = nearSide(ca);
    float nb = nearSide(cb);
    if (na < 0.0 && nb > 0.0) {
        a = mix(a, b, na / (na - nb));
        ca = u_net_view_proj * vec4(a, 1.0);
    } else if (nb < 0.0 && na > 0.0) {
        b = mix(b, a, nb / (nb - na));
        cb = u_net_view_proj * vec4(b, 1.0);
    }
    vec2 d = pixelDelta(ca, cb, vp);
    float len = length(d);
    vec2 u = len > 0.0001 ? d / len : vec2(1.0, 0.0);
    vec2 n = vec2(-u.y, u.x);

    bool metres = u_net_viewport.z < 0.0;
    float w = u_net_viewport.z;
    if (metres) {
        vec3 ab = b - a;
        float given = length(a_texcoord3);
        vec3 across = vec3(-ab.y, ab.x, 0.0);
        float acrossLength = length(across);
        vec3 k = given > 1e-6 ? a_texcoord3 / given
            : (acrossLength > 1e-6 ? across / acrossLength : vec3(1.0, 0.0, 0.0));
        vec3 m = (a + b) * 0.5;
        vec2 delta = pixelDelta(u_net_view_proj * vec4(m, 1.0),
                                u_net_view_proj * vec4(m + k * (-u_net_viewport.z), 1.0), vp);
        w = given > 1e-6 ? abs(dot(delta, n)) : length(delta);
    }
    w = metres && a_texcoord2 < 0.0 ? -a_texcoord2 : max(w + a_texcoord2, 0.0);

    float e = w + 1.0;
    vec2 depths = vec2(ca.z / ca.w, cb.z / cb.w);
    v_color0 = a_color0;
    v_capsule = vec4(len, w, depths * u_net_params.z + u_net_params.w);
    vec2 scale = max(u_net_framebuffer.xy, vec2(1.0)) / vp;
    vec2 start = (ca.xy / ca.w * 0.5 + 0.5) * vp;
    v_segment_start = vec4(start * scale, u);
    if (u_net_framebuffer.z > 0.5) {
        // Half the sides of the box round the quad; half a pixel to spare.
        vec2 box = (0.5 * len + e) * abs(u) + e * abs(n);
        gl_PointSize = 2.0 * max(box.x * scale.x, box.y * scale.y) + 1.0;
        gl_Position = vec4((start + 0.5 * d) / vp * 2.0 - 1.0, 0.5 * (depths.x + depths.y), 1.0);
        return;
    }
    float t = a_texcoord1.x;
    float side = a_texcoord1.y;
    vec4 clip = mix(ca, cb, t);
    clip.xy += (u * (2.0 * t - 1.0) + n * side) * e * 2.0 / vp * clip.w;
    gl_Position = clip;
}
