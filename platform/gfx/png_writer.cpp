// Writes a bitmap as an 8-bit RGB (or RGBA) PNG through libpng.
#include "platform/gfx/device_context.h"
#include "platform/gfx/output_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace gfx {

namespace {

// Kept out of the function that calls setjmp, so that no object with a
// destructor lives across the jump.
bool writeRows(std::FILE* file, const Bitmap& bitmap, std::vector<png_bytep>& rows, int colorType) {
    // The null error callbacks leave libpng's default handler in place, which reports a failure by
    // longjmp to the point set below, not by a return value.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in a libpng call after this line resumes here with a nonzero value. png and info
    // are set before setjmp and not changed until the end, so both still hold good values for the
    // release.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width()),
                 static_cast<png_uint_32>(bitmap.height()), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// mask, when given, adds an alpha channel.
bool write(const Bitmap& bitmap, const Bitmap* mask, const std::string& path) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0) {
        return false;
    }
    const std::size_t channels = mask ? 4 : 3;
    // Rows are packed without padding: 5 pixels with a mask take 5 * 4 = 20 bytes, so row 2 starts
    // at byte 40 and its pixel 3 at byte 52.
    const std::size_t stride = static_cast<std::size_t>(bitmap.width()) * channels;
    std::vector<png_byte> pixels(stride * static_cast<std::size_t>(bitmap.height()));
    std::vector<png_bytep> rows(static_cast<std::size_t>(bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y) {
        png_byte* out = pixels.data() + stride * static_cast<std::size_t>(y);
        // libpng gets pointers into pixels, so that vector must neither be resized nor destroyed
        // before writeRows returns.
        rows[static_cast<std::size_t>(y)] = out;
        const ColorRef* in = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            png_byte* pixel = out + channels * static_cast<std::size_t>(x);
            pixel[0] = static_cast<png_byte>(redOf(in[x]));
            pixel[1] = static_cast<png_byte>(greenOf(in[x]));
            pixel[2] = static_cast<png_byte>(blueOf(in[x]));
            if (mask) {
                // A zero in the mask means opaque (alpha 255), any other value fully transparent.
                // The colour bytes are kept either way.
                pixel[3] = mask->at(x, y) == 0 ? 255 : 0;
            }
        }
    }
    // A failed write removes or replaces nothing that was there.
    OutputFile file;
    if (!file.open(path)) {
        return false;
    }
    // Returning here skips commit, so a half-written image does not take the place of what is at
    // path.
    if (!writeRows(file.stream(), bitmap, rows,
                   mask ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB)) {
        return false;
    }
    return file.commit();
}

} // namespace

bool writePng(const Bitmap& bitmap, const std::string& path) {
    return write(bitmap, nullptr, path);
}

bool writePngWithMask(const Bitmap& bitmap, const Bitmap& mask, const std::string& path) {
    // write reads the mask at the bitmap's own coordinates, so the sizes must match exactly.
    if (mask.width() != bitmap.width() || mask.height() != bitmap.height()) {
        return false;
    }
    return write(bitmap, &mask, path);
}

} // namespace gfx
