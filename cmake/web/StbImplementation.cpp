// The web build's copy of the stb image functions the engine calls (textures in, PNG
// screenshots out). The desktop links Debian's libstb, which has them compiled in.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
