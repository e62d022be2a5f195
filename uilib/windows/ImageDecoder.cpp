// The picture decoder's code: on Linux it comes with Debian's shared stb library; Windows has no
// such library, so the program carries it. Only decoding from memory is used.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>
