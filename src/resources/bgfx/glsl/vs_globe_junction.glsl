#version 330 core
#pragma shader_stage(vertex)
// A quad facing the eye that just covers a sphere's silhouette. Pixel sizes
// hold at the orbit distance and shrink with perspective elsewhere.
uniform mat4 u_net_view_proj;
uniform vec4 u_net_viewport;
uniform vec4 u_net_params;
uniform vec4 u_net_camera_right;
uniform vec4 u_net_camera_up;
uniform vec4 u_net_camera_eye;
in vec3 a_position;
in vec2 a_texcoord1;
in vec4 a_color0;
in float a_texcoord2;
out vec4 v_color0;
out vec2 v_corner;
out vec3 v_world;
out vec4 v_sphere;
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
    vec3 world = a_position + (right * a_texcoord1.x + up * a_texcoord1.y) * extent;
    gl_Position = u_net_view_proj * vec4(world, 1.0);
    v_color0 = a_color0;
    v_corner = a_texcoord1;
    v_world = world;
    v_sphere = vec4(a_position, r);
}
