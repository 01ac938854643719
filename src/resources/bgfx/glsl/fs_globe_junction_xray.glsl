#version 330 core
#pragma shader_stage(fragment)
// An underground junction: its disc in a 3 x 3-pixel checkerboard fixed to
// the window, faded.
flat in vec4 v_color0;
flat in vec4 v_corner_map0;
flat in vec4 v_corner_map1;
flat in vec4 v_corner_map2;
out vec4 fragColor;
void main()
{
    mat3 cornerMap = mat3(v_corner_map0.xyz, v_corner_map1.xyz, v_corner_map2.xyz);
    vec3 h = cornerMap * vec3(gl_FragCoord.xy, 1.0);
    vec2 corner = h.xy / h.z;
    float c2 = dot(corner, corner);
    float c = sqrt(c2);
    float a = max(fwidth(c), 0.0001);
    float alpha = v_color0.a * (1.0 - smoothstep(1.0 - a, 1.0 + a, c));
    // Drawn as a point, the square round the quad covers more than it.
    if (abs(corner.x) > 1.0 || abs(corner.y) > 1.0)
        discard;
    vec2 cell = floor(gl_FragCoord.xy / 3.0);
    if (mod(cell.x + cell.y, 2.0) >= 1.0)
        discard;
    alpha *= 0.62;
    // w: the squared radius.
    if (alpha <= 0.001 || v_corner_map2.w <= 0.0)
        discard;
    fragColor = vec4(v_color0.rgb * alpha, alpha);
}
