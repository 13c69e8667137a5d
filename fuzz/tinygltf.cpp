// tinygltf's implementation for the fuzz targets, from the packaged header.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
