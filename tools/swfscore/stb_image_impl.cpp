// The one translation unit of this program that compiles stb_image (PNG reading only).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
