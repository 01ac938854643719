#version 330 core
#pragma shader_stage(fragment)
// The junction sphere of the quad program, drawn from a point primitive:
// the same corner coordinate and world position under each pixel, so the
// same colour and depth; pixels outside the quad are left alone as the
// quad leaves them.
uniform mat4 u_net_view_proj;
uniform vec4 u_net_params;
uniform vec4 u_net_camera_eye;
flat in vec4 v_color0;
flat in vec4 v_sphere;
flat in vec3 v_right;
flat in vec3 v_up;
flat in mat3 v_corner_map;
out vec4 fragColor;
void main()
{
    vec3 h = v_corner_map * vec3(gl_PointCoord, 1.0);
    vec2 corner = h.xy / h.z;
    float c = length(corner);
    float a = max(fwidth(c), 0.0001);
    if (abs(corner.x) > 1.0 || abs(corner.y) > 1.0)
        discard;
    float alpha = v_color0.a * (1.0 - smoothstep(1.0 - a, 1.0 + a, c));
    float r = v_sphere.w;
    if (alpha <= 0.001 || r <= 0.0)
        discard;
    vec3 eye = u_net_camera_eye.xyz;
    vec3 ray = v_sphere.xyz + v_right * corner.x + v_up * corner.y - eye;
    float rayLength = length(ray);
    if (rayLength <= 1e-6)
        discard;
    vec3 q = ray / rayLength;
    vec3 oc = eye - v_sphere.xyz;
    float b = dot(oc, q);
    // The ray's distance from the centre through a cross product: b * b
    // less |oc|^2 would lose every digit this far from the eye.
    vec3 across = cross(oc, q);
    float hh = sqrt(max(r * r - dot(across, across), 0.0));
    float t = -b - hh;
    if (t < 0.0)
        t = hh - b;
    if (t < 0.0)
        discard;
    vec4 clip = u_net_view_proj * vec4(eye + q * t, 1.0);
    gl_FragDepth = clamp(clip.z / clip.w * u_net_params.z + u_net_params.w, 0.0, 1.0);
    fragColor = vec4(v_color0.rgb * alpha, alpha);
}
