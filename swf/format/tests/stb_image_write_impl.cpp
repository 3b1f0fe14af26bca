// stb_image_write's implementation (Debian's libstb-dev), used by the bitmap tests to make
// JPEG and PNG data. Third-party code: built without our warnings, and without the
// undefined-behaviour checks its JPEG writer trips (it shifts negative values).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
