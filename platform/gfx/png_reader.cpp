// Reads a PNG through libpng into a bitmap, for tests and tools that
// compare what was drawn with a picture on disk.
#include "platform/gfx/device_context.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace gfx {

namespace {

// Kept free of objects with destructors across the setjmp.
bool readRows(std::FILE* file, Bitmap& bitmap) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Both pointers are set before setjmp and never reassigned, so they still hold good after a
    // longjmp and the error branch can free the vectors.
    std::vector<png_byte>* pixels = new std::vector<png_byte>();
    std::vector<png_bytep>* rows = new std::vector<png_bytep>();
    // With no error handlers given, a libpng error in any call below lands here with a non-zero
    // value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete pixels;
        delete rows;
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // These four transforms bring palette, grey, 16-bit and alpha images to three 8-bit channels,
    // which the 3 * x indexing below relies on. Alpha is dropped, not blended.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Must follow the transforms, so that the row size is that of the converted pixels: a grey
    // image 10 pixels wide gives 30 bytes, not 10.
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::size_t stride = png_get_rowbytes(png, info);
    pixels->resize(stride * height);
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        (*rows)[y] = pixels->data() + stride * y;
    }
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Resized only once the whole image is decoded, so a libpng error leaves the caller's bitmap
    // as it was.
    bitmap.resize(static_cast<int>(width), static_cast<int>(height));
    for (png_uint_32 y = 0; y < height; ++y) {
        const png_byte* in = (*rows)[y];
        ColorRef* out = bitmap.row(static_cast<int>(y));
        for (png_uint_32 x = 0; x < width; ++x) {
            out[x] = rgb(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
        }
    }
    delete pixels;
    delete rows;
    return true;
}

} // namespace

bool readPng(const std::string& path, Bitmap& bitmap) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    unsigned char signature[8] = {};
    bool ok = std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
              png_sig_cmp(signature, 0, sizeof signature) == 0;
    if (ok) {
        // libpng reads the signature itself, so the 8 bytes consumed by the check are given back
        // first.
        std::rewind(file);
        ok = readRows(file, bitmap);
    }
    std::fclose(file);
    return ok;
}

} // namespace gfx
