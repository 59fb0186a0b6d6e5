/*
 * Decodes JPEG data held in memory into 8-bit grey or RGB rows, and writes 8-bit RGB rows to a
 * JPEG file, both through libjpeg. Each public call allocates its state record with calloc, points
 * libjpeg's error handlers at onError and onMessage, and runs a worker (readImage or writeImage)
 * that calls setjmp. A library error jumps back to that point and the worker returns false. The
 * public call then destroys the libjpeg object and frees whatever the record still holds, so
 * buffers allocated before the jump are released, and any error text left in the record becomes
 * the caller's message.
 */
#include "engine/image/JpegCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "engine/base/DecodeBudget.h"

namespace engine {
namespace jpeg {
namespace {

// libjpeg reports errors through error_exit, which jumps back here. What
// must survive the jump lives in this plain record; the frame that calls
// setjmp holds nothing with a destructor.
struct ErrorManager {
    // First member, so the jpeg_error_mgr pointer that libjpeg hands to the handlers can be cast
    // back to the whole record.
    jpeg_error_mgr base;
    jmp_buf jump;
    // Filled by format_message before each jump. calloc leaves it empty, and the callers read an
    // empty message as "no message".
    char message[JMSG_LENGTH_MAX];
};

// Installed as error_exit. libjpeg expects this handler not to return, so it formats the message
// and jumps back to the worker's setjmp.
void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    longjmp(manager->jump, 1);
}

// A corrupt-data warning means the picture would come out damaged: treat
// it as an error rather than hand back a half-grey image.
void onMessage(j_common_ptr info, int level) {
    // A negative level is a warning. Levels 0 and up are trace messages and are dropped without
    // output. Only the first warning jumps, because control never comes back after it.
    if (level < 0 && info->err->num_warnings++ == 0) {
        auto* manager = reinterpret_cast<ErrorManager*>(info->err);
        info->err->format_message(info, manager->message);
        longjmp(manager->jump, 1);
    }
}

struct DecodeState {
    jpeg_decompress_struct info;
    ErrorManager error;
    // Owned by the record until decode hands it to the caller on success. It stays null until
    // allocated, so freeing it after an early failure does nothing.
    unsigned char* pixels;
    // One CMYK scan line, allocated only for CMYK and YCCK sources.
    unsigned char* row;
};

// CMYK as Adobe writes it (inverted): colour = C * K / 255 per channel.
void cmykRowToRgb(const unsigned char* cmyk, unsigned char* rgb, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        int c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        // Without the Adobe marker the values are stored straight, so they are flipped first.
        // Example, Adobe storage: c 200 and k 128 give 200 * 128 / 255 = 100 for red.
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        rgb[3 * x] = static_cast<unsigned char>(c * k / 255);
        rgb[3 * x + 1] = static_cast<unsigned char>(m * k / 255);
        rgb[3 * x + 2] = static_cast<unsigned char>(y * k / 255);
    }
}

bool readImage(DecodeState* s, const unsigned char* data, size_t size, DecodedPixels* out) {
    // Comes back here with false after any libjpeg error raised by the calls below.
    if (setjmp(s->error.jump)) return false;
    jpeg_create_decompress(&s->info);
    // The library's own whole-image buffers (a progressive file keeps every
    // coefficient) stay within the budget too: past it, it fails.
    s->info.mem->max_memory_to_use = static_cast<long>(kDecodeBudget);
    jpeg_mem_src(&s->info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&s->info, TRUE);

    const bool grey = s->info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = s->info.jpeg_color_space == JCS_CMYK || s->info.jpeg_color_space == JCS_YCCK;
    // YCCK is asked for as CMYK, which libjpeg converts it to. Each CMYK row is then turned into
    // RGB by cmykRowToRgb.
    s->info.out_color_space = grey ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_RGB);
    // Checked after the header is read and before jpeg_start_decompress sets up the image's
    // buffers.
    if (s->info.image_width > static_cast<JDIMENSION>(kMaxImageSide) ||
        s->info.image_height > static_cast<JDIMENSION>(kMaxImageSide)) {
        std::snprintf(s->error.message, sizeof(s->error.message), "the image is larger than %d pixels a side",
                      kMaxImageSide);
        return false;
    }
    // Four bytes a pixel, as for the texture. For example, 2048 x 2048 claims 16,777,216 bytes.
    const uint64_t claimed = uint64_t(s->info.image_width) * uint64_t(s->info.image_height) * 4;
    if (!fitsDecodeBudget(claimed)) {
        describeDecodeRefusal(claimed, s->error.message, sizeof s->error.message);
        return false;
    }
    jpeg_start_decompress(&s->info);

    const int width = static_cast<int>(s->info.output_width);
    const int height = static_cast<int>(s->info.output_height);
    const int channels = grey ? 1 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    s->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    if (cmyk) s->row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * 4));
    if (!s->pixels || (cmyk && !s->row)) {
        std::snprintf(s->error.message, sizeof(s->error.message), "out of memory");
        return false;
    }
    // One scan line per call. output_scanline advances by the lines read, so each target row sits
    // at that many rows from the top.
    while (s->info.output_scanline < s->info.output_height) {
        unsigned char* target = s->pixels + rowBytes * s->info.output_scanline;
        JSAMPROW row = cmyk ? s->row : target;
        jpeg_read_scanlines(&s->info, &row, 1);
        // saw_Adobe_marker tells which of the two CMYK storages the row uses.
        if (cmyk) cmykRowToRgb(s->row, target, width, s->info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&s->info);

    out->width = width;
    out->height = height;
    out->size = rowBytes * height;
    out->format = grey ? PixelFormat::I8 : PixelFormat::RGB888;
    return true;
}

struct EncodeState {
    jpeg_compress_struct info;
    ErrorManager error;
};

bool writeImage(EncodeState* s, FILE* file, const unsigned char* rgb, int width, int height, int quality) {
    if (setjmp(s->error.jump)) return false;
    jpeg_create_compress(&s->info);
    jpeg_stdio_dest(&s->info, file);
    s->info.image_width = static_cast<JDIMENSION>(width);
    s->info.image_height = static_cast<JDIMENSION>(height);
    s->info.input_components = 3;
    s->info.in_color_space = JCS_RGB;
    // jpeg_set_defaults chooses colour settings from in_color_space, so that field must be set
    // before this call.
    jpeg_set_defaults(&s->info);
    // TRUE keeps the quantization table entries within the baseline range.
    jpeg_set_quality(&s->info, quality, TRUE);
    jpeg_start_compress(&s->info, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    while (s->info.next_scanline < s->info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + rowBytes * s->info.next_scanline);
        jpeg_write_scanlines(&s->info, &row, 1);
    }
    jpeg_finish_compress(&s->info);
    return true;
}

}  // namespace

bool isJpeg(const unsigned char* data, size_t size) {
    // The start-of-image marker FF D8, followed by the FF that begins the next marker. Null data
    // or fewer than three bytes is never taken as JPEG.
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool decode(const unsigned char* data, size_t size, DecodedPixels* out, std::string* error) {
    if (!isJpeg(data, size)) {
        if (error) *error = "not a JPEG file";
        return false;
    }
    // calloc zeroes pixels, row and message, which the cleanup below relies on wherever readImage
    // stopped.
    auto* state = static_cast<DecodeState*>(std::calloc(1, sizeof(DecodeState)));
    if (!state) {
        if (error) *error = "out of memory";
        return false;
    }
    state->info.err = jpeg_std_error(&state->error.base);
    state->error.base.error_exit = onError;
    state->error.base.emit_message = onMessage;
    bool ok = readImage(state, data, size, out);
    // Runs on success and on failure alike.
    jpeg_destroy_decompress(&state->info);
    std::free(state->row);
    if (ok) {
        out->pixels = state->pixels;
    } else {
        std::free(state->pixels);
        if (error) *error = state->error.message[0] ? state->error.message : "libjpeg error";
    }
    std::free(state);
    return ok;
}

bool write(const std::string& path, const unsigned char* rgb, int width, int height, int quality,
           std::string* error) {
    if (!rgb || width <= 0 || height <= 0) {
        if (error) *error = "nothing to write";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot open the file for writing";
        return false;
    }
    auto* state = static_cast<EncodeState*>(std::calloc(1, sizeof(EncodeState)));
    bool ok = false;
    if (state) {
        state->info.err = jpeg_std_error(&state->error.base);
        state->error.base.error_exit = onError;
        // Quality is clamped to 1..100: 0 becomes 1, and 150 becomes 100.
        ok = writeImage(state, file, rgb, width, height, quality < 1 ? 1 : (quality > 100 ? 100 : quality));
        jpeg_destroy_compress(&state->info);
    }
    // A failed close can mean buffered bytes never reached the disk, so it counts as a write
    // failure.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        if (error) *error = state && state->error.message[0] ? state->error.message : "the file could not be written";
        // A failed write leaves no partial file behind.
        std::remove(path.c_str());
    }
    std::free(state);
    return ok;
}

}  // namespace jpeg
}  // namespace engine
