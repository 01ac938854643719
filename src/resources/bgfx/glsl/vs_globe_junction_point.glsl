#version 330 core
#pragma shader_stage(vertex)
// A junction sphere as one point primitive over the quad the junction
// program would draw for it: software rasterisers set up a point for much
// less than two triangles. The fragment shader finds the quad's corner
// coordinate under each pixel through the quad's projective map.
// u_net_framebuffer.xy: framebuffer pixels of the view, across and down.
uniform mat4 u_net_view_proj;
uniform vec4 u_net_viewport;
uniform vec4 u_net_params;
uniform vec4 u_net_camera_right;
uniform vec4 u_net_camera_up;
uniform vec4 u_net_camera_eye;
uniform vec4 u_net_framebuffer;
in vec3 a_position;
in vec4 a_color0;
in float a_texcoord2;
flat out vec4 v_color0;
flat out vec4 v_sphere;
// The quad's half sides in the world: corner (s, t) lies at the centre
// plus s times the first and t times the second.
flat out vec3 v_right;
flat out vec3 v_up;
// From (gl_PointCoord, 1) to the corner coordinate, homogeneous.
flat out mat3 v_corner_map;
void main()
{
    vec2 vp = max(u_net_viewport.xy, vec2(1.0));
    float radius = u_net_viewport.w >= 0.0
        ? 2.0 * u_net_viewport.w * max(u_net_params.x, 1e-6) * 0.41421357 / vp.y
        : a_texcoord2;
    vec3 toCentre = a_position - u_net_camera_eye.xyz;
    float dist = max(length(toCentre), 1e-6);
    vec3 v = toCentre / dist;
    // The eye never lies inside the sphere.
    float r = min(max(radius, 0.0), 0.9999 * dist);

    vec3 cameraUp = u_net_camera_up.xyz;
    vec3 right = u_net_camera_right.xyz - dot(u_net_camera_right.xyz, v) * v;
    right = length(right) > 1e-6 ? normalize(right) : normalize(cross(cameraUp, v));
    vec3 up = cameraUp - dot(cameraUp, v) * v - dot(cameraUp, right) * right;
    if (length(up) > 1e-6) {
        up = normalize(up);
    } else {
        up = normalize(cross(v, right));
        if (dot(up, cameraUp) < 0.0)
            up = -up;
    }

    float d2 = dist * dist;
    float extent = r * dist / sqrt(max(d2 - r * r, d2 * 1e-6));
    v_right = right * extent;
    v_up = up * extent;
    // Clip position of corner (s, t): centre + s * alongRight + t * alongUp.
    vec4 centre = u_net_view_proj * vec4(a_position, 1.0);
    vec4 alongRight = u_net_view_proj * vec4(v_right, 0.0);
    vec4 alongUp = u_net_view_proj * vec4(v_up, 0.0);
    vec2 lo = vec2(1e30);
    vec2 hi = vec2(-1e30);
    for (int k = 0; k < 4; ++k) {
        vec4 c = centre + (k < 2 ? -1.0 : 1.0) * alongRight + ((k & 1) == 0 ? -1.0 : 1.0) * alongUp;
        lo = min(lo, c.xy / c.w);
        hi = max(hi, c.xy / c.w);
    }
    // The square round the quad's bounds, in framebuffer pixels; a hair
    // larger so that no pixel centre on its edge is lost.
    vec2 fb = max(u_net_framebuffer.xy, vec2(1.0));
    float side = max((hi.x - lo.x) * fb.x, (hi.y - lo.y) * fb.y) * 0.5 + 0.02;
    vec2 middle = 0.5 * (lo + hi);
    gl_Position = vec4(middle * centre.w, centre.z, centre.w);
    gl_PointSize = side;
    // gl_PointCoord runs 0..1 from the square's upper left corner.
    vec2 span = vec2(2.0, -2.0) * side / fb;
    mat3 pointToNdc = mat3(vec3(span.x, 0.0, 0.0), vec3(0.0, span.y, 0.0),
                           vec3(middle - 0.5 * span, 1.0));
    mat3 cornerToClip = mat3(alongRight.xyw, alongUp.xyw, centre.xyw);
    v_corner_map = inverse(cornerToClip) * pointToNdc;
    v_color0 = a_color0;
    v_sphere = vec4(a_position, r);
}
