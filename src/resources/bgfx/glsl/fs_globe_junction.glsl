#version 330 core
#pragma shader_stage(fragment)
// A flat-coloured sphere that writes the depth of its true surface, so it
// meets pipes and terrain where the sphere would. The corner coordinate
// under the pixel comes from the quad's projective map, so that the quad
// and the point drawing it show the same.
uniform vec4 u_net_params;
flat in vec4 v_color0;
flat in vec4 v_depth0;
flat in vec4 v_depth1;
flat in vec4 v_corner_map0;
flat in vec4 v_corner_map1;
flat in vec4 v_corner_map2;
out vec4 fragColor;
void main()
{
    mat3 cornerMap = mat3(v_corner_map0.xyz, v_corner_map1.xyz, v_corner_map2.xyz);
    // Squared distance of the centre from the eye, squared half side of the
    // quad, squared radius.
    vec3 sphere = vec3(v_corner_map0.w, v_corner_map1.w, v_corner_map2.w);
    vec3 h = cornerMap * vec3(gl_FragCoord.xy, 1.0);
    vec2 corner = h.xy / h.z;
    float c2 = dot(corner, corner);
    float c = sqrt(c2);
    float a = max(fwidth(c), 0.0001);
    float alpha = v_color0.a * (1.0 - smoothstep(1.0 - a, 1.0 + a, c));
    // Drawn as a point, the square round the quad covers more than it.
    // Pixels off the sphere are left as they are without a discard, which
    // slows a software rasteriser down markedly: transparent black blends
    // to nothing, and the farthest depth passes only where the buffer is
    // still clear, which it keeps.
    bool outside = alpha <= 0.001 || sphere.z <= 0.0 || abs(corner.x) > 1.0 || abs(corner.y) > 1.0;
    // The ray from the eye through the quad's point: its inverse length,
    // how far along it the centre lies (minus b) and its squared distance
    // from the centre, all from the corner's distance from the middle.
    float inverseLength = inversesqrt(sphere.x + sphere.y * c2);
    float b = -sphere.x * inverseLength;
    float across2 = sphere.x * sphere.y * c2 * inverseLength * inverseLength;
    float hh = sqrt(max(sphere.z - across2, 0.0));
    // b is negative, so one of the two crossings lies ahead.
    float t = -b - hh;
    if (t < 0.0)
        t = hh - b;
    vec2 along = v_depth0.zw + corner.x * v_depth1.xy + corner.y * v_depth1.zw;
    vec2 clip = v_depth0.xy + t * inverseLength * along;
    gl_FragDepth = outside ? 1.0 : clamp(clip.x / clip.y * u_net_params.z + u_net_params.w, 0.0, 1.0);
    fragColor = outside ? vec4(0.0) : vec4(v_color0.rgb * alpha, alpha);
}
