#version 330 core
#pragma shader_stage(vertex)
// A quad facing the eye that just covers a sphere's silhouette, or one
// point primitive over that quad, which software rasterisers set up for
// much less than two triangles. Pixel sizes hold at the orbit distance and
// shrink with perspective elsewhere. The quad's axes lie square to each
// other and to the line of sight of the centre; what the fragment shader
// needs of the sphere is constant over the quad.
uniform mat4 u_net_view_proj;
uniform vec4 u_net_viewport;
uniform vec4 u_net_params;
uniform vec4 u_net_camera_right;
uniform vec4 u_net_camera_up;
uniform vec4 u_net_camera_eye;
// Framebuffer pixels of the view across and down; z is 1 when the draw is
// of points, from the first vertex of each quad, and w 1 when depth decides
// what shows, so that the hidden parts of those points may be left out.
uniform vec4 u_net_framebuffer;
in vec3 a_position;
in vec2 a_texcoord1;
in vec4 a_color0;
in float a_texcoord2;
// Offsets to up to four opaque neighbours of the same radius whose rims
// their own neighbours cover, zero where none.
in vec4 a_texcoord3;
in vec4 a_texcoord4;
in vec4 a_texcoord5;
flat out vec4 v_color0;
// Clip z and w of the eye, and of the centre less the eye.
flat out vec4 v_depth0;
// Clip z and w along the quad's half sides.
flat out vec4 v_depth1;
// xyz: the columns of the map from the fragment's window position (x, y, 1)
// to its corner coordinate, homogeneous; w: the squared distance of the
// centre from the eye, the squared half side of the quad and the squared
// radius. Packed four to a slot: a software rasteriser sets up every slot
// for every point.
flat out vec4 v_corner_map0;
flat out vec4 v_corner_map1;
flat out vec4 v_corner_map2;

// The corner coordinates, in units of the quad's half side, that bound
// where the part of the sphere no neighbour hides can show: x from the left
// and right, y from below and above. Beyond the plane halfway to a
// neighbour the sphere lies inside it, behind the neighbour's nearer
// surface; along a direction at cosine c to the neighbour, the part this
// side reaches no farther than the circle where the plane cuts the sphere.
// surrounded: a neighbour cuts every side short of the silhouette.
vec4 unhiddenCorners(vec3 right, vec3 up, float r, float dist, float extent, out bool surrounded)
{
    vec3 neighbours[4] = vec3[4](a_texcoord3.xyz, vec3(a_texcoord3.w, a_texcoord4.xy),
                                 vec3(a_texcoord4.zw, a_texcoord5.x), a_texcoord5.yzw);
    vec4 reach = vec4(r);
    for (int k = 0; k < 4; ++k) {
        float d = length(neighbours[k]);
        if (d <= 0.0)
            continue;
        vec3 u = neighbours[k] / d;
        float h = 0.5 * d;
        float circle = sqrt(max(r * r - h * h, 0.0));
        vec4 c = vec4(-1.0, 1.0, -1.0, 1.0) * vec2(dot(right, u), dot(up, u)).xxyy;
        vec4 cut = h * c + circle * sqrt(max(1.0 - c * c, 0.0));
        reach = min(reach, mix(vec4(r), cut, greaterThan(r * c, vec4(h))));
    }
    surrounded = all(lessThan(reach, vec4(r)));
    // A point off the centre's plane towards the eye shows farther out.
    float spread = dist / ((dist - r) * extent);
    return clamp(vec4(-reach.x, reach.y, -reach.z, reach.w) * spread, -1.0, 1.0);
}

// The least and greatest window position (x, y; z, w) of the quad's part
// between the given corner coordinates (left, right; bottom, top).
vec4 windowBounds(vec4 centre, vec4 alongRight, vec4 alongUp, vec4 corners)
{
    vec2 lo = vec2(1e30);
    vec2 hi = vec2(-1e30);
    for (int k = 0; k < 4; ++k) {
        vec4 c = centre + (k < 2 ? corners.x : corners.y) * alongRight
            + ((k & 1) == 0 ? corners.z : corners.w) * alongUp;
        lo = min(lo, c.xy / c.w);
        hi = max(hi, c.xy / c.w);
    }
    return vec4(lo, hi);
}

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
    // Clip position of corner (s, t): centre + s * alongRight + t * alongUp.
    vec4 centre = u_net_view_proj * vec4(a_position, 1.0);
    vec4 alongRight = u_net_view_proj * vec4(right * extent, 0.0);
    vec4 alongUp = u_net_view_proj * vec4(up * extent, 0.0);
    vec2 fb = max(u_net_framebuffer.xy, vec2(1.0));
    mat3 windowToNdc =
        mat3(vec3(2.0 / fb.x, 0.0, 0.0), vec3(0.0, 2.0 / fb.y, 0.0), vec3(-1.0, -1.0, 1.0));
    mat3 cornerMap = inverse(mat3(alongRight.xyw, alongUp.xyw, centre.xyw)) * windowToNdc;
    v_corner_map0 = vec4(cornerMap[0], d2);
    v_corner_map1 = vec4(cornerMap[1], extent * extent);
    v_corner_map2 = vec4(cornerMap[2], r * r);
    v_color0 = a_color0;
    vec4 eye = u_net_view_proj * vec4(u_net_camera_eye.xyz, 1.0);
    v_depth0 = vec4(eye.zw, (u_net_view_proj * vec4(toCentre, 0.0)).zw);
    v_depth1 = vec4(alongRight.zw, alongUp.zw);
    if (u_net_framebuffer.z < 0.5) {
        gl_Position = centre + a_texcoord1.x * alongRight + a_texcoord1.y * alongUp;
        return;
    }
    vec4 whole = vec4(-1.0, 1.0, -1.0, 1.0);
    vec4 bounds = windowBounds(centre, alongRight, alongUp, whole);
    // Where depth decides, only the part that no neighbour hides is drawn,
    // with a pixel and a half to spare for the antialiased rim. Neighbours
    // that cut every side leave no rim to spare for: they hide only with
    // their opaque middles, and past a cut only the depth buffer's rounding,
    // where the two surfaces meet, decides the pixels; half a pixel does.
    if (u_net_framebuffer.w > 0.5) {
        bool surrounded;
        vec4 unhidden = windowBounds(centre, alongRight, alongUp,
                                     unhiddenCorners(right, up, r, dist, extent, surrounded));
        vec2 rims = (surrounded ? 1.0 : 3.0) / fb;
        bounds = vec4(max(bounds.xy, unhidden.xy - rims), min(bounds.zw, unhidden.zw + rims));
    }
    vec2 lo = bounds.xy;
    vec2 hi = bounds.zw;
    // The square round the bounds, in framebuffer pixels; a hair larger so
    // that no pixel centre on its edge is lost.
    gl_PointSize = max((hi.x - lo.x) * fb.x, (hi.y - lo.y) * fb.y) * 0.5 + 0.02;
    gl_Position = vec4(0.5 * (lo + hi) * centre.w, centre.z, centre.w);
}
