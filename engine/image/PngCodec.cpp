/*
 * Decodes PNG data held in memory into 8-bit I8, AI88, RGB888 or RGBA8888 rows, optionally
 * premultiplying alpha, and writes 8-bit RGB or RGBA rows to a PNG file, all through libpng.
 * decode gives libpng one ReadContext as both the error pointer and the I/O pointer. readImage
 * calls setjmp, so any libpng error, or a refusal raised here, jumps back there and readImage
 * returns false. decode then destroys the libpng structures, frees the row table and, on failure,
 * the pixels, and takes the error text from the context. write follows the same pattern with
 * WriteContext and removes the file when anything fails.
 */
#include "engine/image/PngCodec.h"

#include "engine/base/DecodeBudget.h"
#include "engine/image/Premultiply.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace png {
namespace {

// libpng reports errors through a longjmp back into the decoding function.
// Everything that must survive the jump lives in this plain record, outside
// the frame that called setjmp, and nothing in that frame has a destructor.
struct ReadContext {
    // Whether rows with alpha are premultiplied as they are read.
    bool premultiply;
    const unsigned char* data;
    size_t size;
    // Bytes already handed to libpng. It never passes size, because readFromMemory raises an error
    // before any over-long read.
    size_t offset;
    char message[256];
    // Owned here until decode passes it to the caller on success.
    unsigned char* pixels;
    // Table of row pointers into pixels, as png_read_image needs. decode frees it in every case.
    png_bytep* rows;
};

void onError(png_structp png, png_const_charp message) {
    auto* context = static_cast<ReadContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof(context->message), "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

// Warnings are dropped without output; only errors stop the decode.
void onWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* context = static_cast<ReadContext*>(png_get_io_ptr(png));
    // Compared as a remaining length. With size 100 and offset 90, a request for 16 bytes raises
    // the error.
    if (length > context->size - context->offset) png_error(png, "the file ends before the image does");
    std::memcpy(out, context->data + context->offset, length);
    context->offset += length;
}

PixelFormat formatOfChannels(int channels) {
    switch (channels) {
        case 1: return PixelFormat::I8;
        case 2: return PixelFormat::AI88;
        case 3: return PixelFormat::RGB888;
        case 4: return PixelFormat::RGBA8888;
        default: return PixelFormat::NONE;
    }
}

// Runs libpng over the whole image; false when it jumped out with an error
// (context->message says why). Pixels land in context->pixels.
bool readImage(ReadContext* context, png_structp png, png_infop info, DecodedPixels* out) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, context, readFromMemory);
    // png_read_info then raises an error for any image wider or taller than kMaxImageSide.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    // Four bytes a pixel whatever the file's format: the texture it becomes.
    const uint64_t claimed =
        uint64_t(png_get_image_width(png, info)) * uint64_t(png_get_image_height(png, info)) * 4;
    if (!fitsDecodeBudget(claimed)) {
        describeDecodeRefusal(claimed, context->message, sizeof context->message);
        // Uses png_longjmp rather than png_error, so onError does not replace the budget message
        // set just above.
        png_longjmp(png, 1);
    }

    const png_byte colorType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    // These transforms leave 8 bits per channel in 1 to 4 channels. A palette becomes RGB, grey
    // under 8 bits widens to 8, a tRNS chunk becomes a full alpha channel, and 16-bit samples drop
    // their low byte.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    // Lets libpng merge the passes of an interlaced file when png_read_image runs.
    png_set_interlace_handling(png);
    // Recomputes the width, channel count and row bytes for the transforms set above.
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    out->format = formatOfChannels(channels);
    // The buffer below assumes tightly packed rows. For example, a row of 100 RGBA pixels must be
    // exactly 400 bytes.
    if (out->format == PixelFormat::NONE || rowBytes != static_cast<size_t>(width) * channels) {
        png_error(png, "unexpected pixel layout after conversion");
    }

    context->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    context->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    // png_error jumps out; whatever was already allocated stays in the context for decode to free.
    if (!context->pixels || !context->rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) context->rows[y] = context->pixels + rowBytes * y;
    const bool alpha = channels == 2 || channels == 4;
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, context->rows[y], nullptr);
            if (context->premultiply && alpha) premultiplyAlpha(context->rows[y], width, channels);
        }
    } else {
        png_read_image(png, context->rows);  // every pass touches every row
        // Premultiplied only after the last pass, because earlier passes leave rows unfinished.
        if (context->premultiply && alpha) premultiplyAlpha(context->pixels, static_cast<size_t>(width) * height, channels);
    }
    png_read_end(png, nullptr);

    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->size = rowBytes * height;
    return true;
}

struct WriteContext {
    char message[256];
};

void onWriteError(png_structp png, png_const_charp message) {
    auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof(context->message), "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

bool writeImage(png_structp png, png_infop info, FILE* file, const unsigned char* pixels, int width, int height,
                int channels) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + rowBytes * y));
    png_write_end(png, info);
    return true;
}

}  // namespace

bool isPng(const unsigned char* data, size_t size) { return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

bool decode(const unsigned char* data, size_t size, DecodedPixels* out, std::string* error, bool premultiply) {
    if (!isPng(data, size)) {
        if (error) *error = "not a PNG file";
        return false;
    }
    // Zeroed so that message, pixels and rows start empty, which the cleanup relies on at any
    // point of failure.
    ReadContext context{};
    context.premultiply = premultiply;
    context.data = data;
    context.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // If a png_create_* call fails, message stays empty and the error becomes "libpng cannot
    // start".
    bool ok = png && info && readImage(&context, png, info, out);
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::free(context.rows);
    if (ok) {
        out->pixels = context.pixels;
        return true;
    }
    std::free(context.pixels);
    if (error) *error = context.message[0] ? context.message : "libpng cannot start";
    return false;
}

bool write(const std::string& path, const unsigned char* pixels, int width, int height, int channels,
           std::string* error) {
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        if (error) *error = "nothing to write";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot open the file for writing";
        return false;
    }
    WriteContext context{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, onWriteError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Rows go out from the top, 8 bits per channel, without interlacing.
    bool ok = png && info && writeImage(png, info, file, pixels, width, height, channels);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    // A failed close counts as a failed write, and the partial file is then removed.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        if (error) *error = context.message[0] ? context.message : "the file could not be written";
        std::remove(path.c_str());
    }
    return ok;
}

}  // namespace png
}  // namespace engine
