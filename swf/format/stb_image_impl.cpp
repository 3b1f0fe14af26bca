// The one translation unit that holds stb_image's implementation (Debian's libstb-dev),
// limited to the formats a movie can embed and to reading from memory.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8191
#include <stb_image.h>
