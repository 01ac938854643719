#version 330 core
#pragma shader_stage(fragment)
// A flat-coloured sphere that writes the depth of its true surface, so it
// meets pipes and terrain where the sphere would.
uniform mat4 u_net_view_proj;
uniform vec4 u_net_params;
uniform vec4 u_net_camera_eye;
in vec4 v_color0;
in vec2 v_corner;
in vec3 v_world;
in vec4 v_sphere;
out vec4 fragColor;
void main()
{
    float c = length(v_corner);
    float a = max(fwidth(c), 0.0001);
    float alpha = v_color0.a * (1.0 - smoothstep(1.0 - a, 1.0 + a, c));
    float r = v_sphere.w;
    if (alpha <= 0.001 || r <= 0.0)
        discard;
    vec3 eye = u_net_camera_eye.xyz;
    vec3 ray = v_world - eye;
    float rayLength = length(ray);
    if (rayLength <= 1e-6)
        discard;
    vec3 q = ray / rayLength;
    vec3 oc = eye - v_sphere.xyz;
    float b = dot(oc, q);
    // The ray's distance from the centre through a cross product: b * b
    // less |oc|^2 would lose every digit this far from the eye.
    vec3 across = cross(oc, q);
    float h = sqrt(max(r * r - dot(across, across), 0.0));
    float t = -b - h;
    if (t < 0.0)
        t = h - b;
    if (t < 0.0)
        discard;
    vec4 clip = u_net_view_proj * vec4(eye + q * t, 1.0);
    gl_FragDepth = clamp(clip.z / clip.w * u_net_params.z + u_net_params.w, 0.0, 1.0);
    fragColor = vec4(v_color0.rgb * alpha, alpha);
}
