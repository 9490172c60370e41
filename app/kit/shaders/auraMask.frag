#version 440
// Fades the aura out downwards: fully at the top, 78 % at 35 % of the height, nothing at the bottom.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};
layout(binding = 1) uniform sampler2D source;

float fade(float y) {
    if (y < 0.35) return mix(1.0, 0.78, y / 0.35);
    return mix(0.78, 0.0, (y - 0.35) / 0.65);
}

void main() {
    fragColor = texture(source, qt_TexCoord0) * fade(qt_TexCoord0.y) * qt_Opacity;
}
