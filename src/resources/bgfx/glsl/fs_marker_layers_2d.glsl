#version 330 core
#extension GL_ARB_sample_shading : require
#pragma shader_stage(fragment)
// The node markers of a resting view in one pass: each pixel blends the
// markers listed for it, in drawing order, each with its colour, its
// coverage and the share of the pixel's samples its square holds, and gives
// the result premultiplied to be blended over what lies below.
// u_marker_layers.x: the width of the entry and colour textures.
uniform vec4 u_marker_layers;
uniform sampler2D s_marker_heads;
uniform sampler2D s_marker_entries;
uniform sampler2D s_marker_colors;
out vec4 fragColor;

// The 32-bit word a texel of four bytes holds, its first byte lowest.
uint word(vec4 texel)
{
    uvec4 b = uvec4(texel * 255.0 + 0.5);
    return b.r | (b.g << 8) | (b.b << 16) | (b.a << 24);
}

vec4 listTexel(sampler2D list, uint index)
{
    uint width = uint(u_marker_layers.x);
    return texelFetch(list, ivec2(int(index % width), int(index / width)), 0);
}

// The share of the pixel's samples in the mask; a pixel of one sample has
// its centre in every marker that covers it.
float sampleShare(uint mask)
{
    if (gl_NumSamples != 4)
        return 1.0;
    return float((mask & 1u) + ((mask >> 1u) & 1u) + ((mask >> 2u) & 1u) + (mask >> 3u)) / 4.0;
}

void main()
{
    uint head = word(texelFetch(s_marker_heads, ivec2(gl_FragCoord.xy), 0));
    uint count = head >> 24u;
    if (count == 0u)
        discard;
    uint first = head & 0xFFFFFFu;
    if (count == 255u) {
        // A long list starts with its length.
        count = word(listTexel(s_marker_entries, first));
        first += 1u;
    }
    vec3 colour = vec3(0.0);
    float alpha = 0.0;
    for (uint k = first; k < first + count; ++k) {
        uint entry = word(listTexel(s_marker_entries, k));
        vec4 marker = listTexel(s_marker_colors, entry & 0xFFFFFu);
        float a = marker.a * float(entry >> 24u) / 255.0 * sampleShare((entry >> 20u) & 0xFu);
        colour = marker.rgb * a + colour * (1.0 - a);
        alpha = a + alpha * (1.0 - a);
    }
    fragColor = vec4(colour, alpha);
}
