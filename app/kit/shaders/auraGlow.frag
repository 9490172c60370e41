#version 440
// The tone's glow from the top-right corner: its colour there, nothing 700 points away, faded out
// downwards as the aura is: fully at the top, 78 % at 35 % of the height, nothing at the bottom.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    vec4 glow;  // premultiplied
};

float fade(float y) {
    if (y < 0.35) return mix(1.0, 0.78, y / 0.35);
    return mix(0.78, 0.0, (y - 0.35) / 0.65);
}

void main() {
    vec2 pixel = qt_TexCoord0 * size;
    float t = clamp(length(pixel - vec2(size.x, 0.0)) / 700.0, 0.0, 1.0);
    fragColor = glow * (1.0 - t) * fade(qt_TexCoord0.y) * qt_Opacity;
}
