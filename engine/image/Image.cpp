/*
 * Loads PNG and JPEG bytes into a malloc buffer of pixels owned by the image, and saves those
 * pixels back as PNG or JPEG. Each init path ends in decode or in the raw-data initialiser; both
 * clear first and then hand a buffer to adopt, which takes ownership, and clear frees it. Decoding
 * chooses the codec by signature and records whether the PNG codec premultiplied colour by alpha,
 * as a process-wide switch tells it. Saving undoes that premultiplication through straightPixels
 * before writing.
 */
#include "engine/image/Image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/JpegCodec.h"
#include "engine/image/PngCodec.h"

namespace engine {
namespace {

// Process-wide and atomic, because decodes run from other threads read it too.
std::atomic<bool> s_premultiplyOnDecode{true};

inline unsigned char divideByAlpha(unsigned c, unsigned a) {
    if (a == 0) return 0;
    // Rounds to nearest: c 64 with a 128 gives (16320 + 64) / 128 = 128. Colour above alpha is
    // clamped to 255, and alpha 0 gives black.
    unsigned v = (c * 255 + a / 2) / a;
    return static_cast<unsigned char>(v > 255 ? 255 : v);
}

std::string lowerExtension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    // The extension counts only when its dot comes after the last slash, so "dir.v2/file" has
    // none. The dot is kept and the text lowered: "Shot.PNG" gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

Image::~Image() { clear(); }

void Image::setPNGPremultipliedAlphaEnabled(bool enabled) { s_premultiplyOnDecode = enabled; }

// Resets everything except _filePath and _fileType.
void Image::clear() {
    std::free(_data);
    _data = nullptr;
    _dataLen = 0;
    _width = _height = 0;
    _renderFormat = PixelFormat::NONE;
    _hasPremultipliedAlpha = false;
}

// Takes the buffer without copying it. Because clear resets the premultiplied flag, callers set it
// after this call.
bool Image::adopt(unsigned char* pixels, size_t size, int width, int height, PixelFormat format) {
    clear();
    _data = pixels;
    _dataLen = static_cast<ssize_t>(size);
    _width = width;
    _height = height;
    _renderFormat = format;
    return true;
}

bool Image::hasAlpha() const {
    return _renderFormat == PixelFormat::RGBA8888 || _renderFormat == PixelFormat::BGRA8888 ||
           _renderFormat == PixelFormat::AI88 ||
           _renderFormat == PixelFormat::A8 || _renderFormat == PixelFormat::RGBA4444 ||
           _renderFormat == PixelFormat::RGB5A1;
}

int Image::getBitPerPixel() const { return bitsPerPixelOf(_renderFormat); }

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(path);
    std::string bytes;
    // An unknown path, a failed read or an empty file all log, clear the image and fail.
    if (fullPath.empty() || files->getContents(fullPath, &bytes) != FileUtils::Status::OK || bytes.empty()) {
        log("Image: cannot read the image file \"%s\"", path.c_str());
        clear();
        return false;
    }
    // Set before decoding so that a failure log names the file.
    _filePath = fullPath;
    return decode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
}

// Reads with stdio alone, in 64 KiB chunks; the path must already be full.
bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
    clear();
    _filePath = fullPath;
    std::vector<unsigned char> bytes;
    FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (file) {
        unsigned char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        // A read error drops the partial bytes, so the file counts as unreadable.
        if (std::ferror(file)) bytes.clear();
        std::fclose(file);
    }
    if (bytes.empty()) {
        log("Image: cannot read the image file \"%s\"", fullPath.c_str());
        return false;
    }
    return decode(bytes.data(), static_cast<ssize_t>(bytes.size()));
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    _filePath.clear();
    return decode(data, dataLen);
}

bool Image::decode(const unsigned char* data, ssize_t dataLen) {
    clear();
    if (!data || dataLen <= 0) return false;
    const size_t size = static_cast<size_t>(dataLen);
    DecodedPixels decoded;
    std::string error;
    bool ok = false;
    // The switch is read once, so the flag given to the PNG codec and the flag recorded below
    // always agree.
    const bool premultiply = s_premultiplyOnDecode;
    if (png::isPng(data, size)) {
        _fileType = Format::PNG;
        ok = png::decode(data, size, &decoded, &error, premultiply);
    } else if (jpeg::isJpeg(data, size)) {
        _fileType = Format::JPG;
        ok = jpeg::decode(data, size, &decoded, &error);
    } else {
        _fileType = Format::UNKNOWN;
        error = "neither a PNG nor a JPEG image";
    }
    if (!ok) {
        // Names the file in quotes when there is one, as in "a.png", and says "image data"
        // otherwise.
        log("Image: cannot decode %s%s%s: %s", _filePath.empty() ? "image data" : "\"",
            _filePath.c_str(), _filePath.empty() ? "" : "\"", error.c_str());
        return false;
    }
    adopt(decoded.pixels, decoded.size, decoded.width, decoded.height, decoded.format);
    // JPEG has no alpha; PNG premultiplied while it decoded.
    const int channels = channelsOf(decoded.format);
    // Only two- or four-channel results carry alpha; grey and RGB results are never marked
    // premultiplied.
    _hasPremultipliedAlpha = premultiply && (channels == 2 || channels == 4);
    return true;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                            bool preMulti) {
    clear();
    // Only 8 bits per component are accepted, and the buffer is always RGBA8888.
    if (width <= 0 || height <= 0 || bitsPerComponent != 8) return false;
    // Scripts give these sizes: none larger than a decoded image may be.
    if (width > kMaxImageSide || height > kMaxImageSide) {
        log("Image: no image is %d x %d pixels", width, height);
        return false;
    }
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    auto* pixels = static_cast<unsigned char*>(std::calloc(size, 1));
    if (!pixels) return false;
    // Shorter data leaves the rest zero: a 2 x 2 image needs 16 bytes, so with 10 given the last 6
    // stay 0. Longer data is cut off.
    if (data && dataLen > 0) std::memcpy(pixels, data, std::min(size, static_cast<size_t>(dataLen)));
    adopt(pixels, size, width, height, PixelFormat::RGBA8888);
    _fileType = Format::RAW_DATA;
    _hasPremultipliedAlpha = preMulti;
    return true;
}

bool Image::initWithRawData(const unsigned char* pixels, int width, int height) {
    const ssize_t size = static_cast<ssize_t>(width) * height * 4;
    // Null pixels pass a length of 0, which gives an all-zero image; sizes that are not positive
    // are refused by the callee.
    return initWithRawData(pixels, pixels ? size : 0, width, height, 8, false);
}

unsigned char* Image::straightPixels(int channels) const {
    // Builds a new buffer of channels bytes (3 or 4) per pixel, in straight alpha; the caller
    // frees it.
    const size_t count = static_cast<size_t>(_width) * _height;
    auto* out = static_cast<unsigned char*>(std::malloc(count * channels));
    if (!out) return nullptr;
    const int from = channelsOf(_renderFormat);
    const bool unpremultiply = _hasPremultipliedAlpha;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = _data + i * from;
        unsigned r, g, b, a;
        switch (from) {
            // Grey is copied into all three colours, and a missing alpha becomes 255.
            case 1: r = g = b = p[0]; a = 255; break;
            case 2: r = g = b = p[0]; a = p[1]; break;
            case 3: r = p[0]; g = p[1]; b = p[2]; a = 255; break;
            default: r = p[0]; g = p[1]; b = p[2]; a = p[3]; break;
        }
        // Full alpha needs no division; alpha 0 becomes black through divideByAlpha.
        if (unpremultiply && a < 255) {
            r = divideByAlpha(r, a);
            g = divideByAlpha(g, a);
            b = divideByAlpha(b, a);
        }
        unsigned char* q = out + i * channels;
        q[0] = static_cast<unsigned char>(r);
        q[1] = static_cast<unsigned char>(g);
        q[2] = static_cast<unsigned char>(b);
        // With three channels the alpha is dropped.
        if (channels == 4) q[3] = static_cast<unsigned char>(a);
    }
    return out;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB) const {
    const std::string ext = lowerExtension(filename);
    // The extension is matched without regard to case.
    if (ext == ".png") return saveToFile(filename, Format::PNG, isToRGB);
    if (ext == ".jpg" || ext == ".jpeg") return saveToFile(filename, Format::JPG, isToRGB);
    log("Image: only .png and .jpg files can be saved, not \"%s\"", filename.c_str());
    return false;
}

bool Image::saveToFile(const std::string& filename, Format format, bool isToRGB) const {
    // Formats with no codec channel count, such as BGRA8888, are refused even though hasAlpha
    // lists them.
    if (!_data || channelsOf(_renderFormat) == 0) {
        log("Image: nothing to save to \"%s\"", filename.c_str());
        return false;
    }
    if (format != Format::PNG && format != Format::JPG) {
        log("Image: \"%s\" can be saved as PNG or JPEG only", filename.c_str());
        return false;
    }
    const bool asPng = format == Format::PNG;
    FileUtils* files = FileUtils::getInstance();
    // Relative names are placed under the writable path.
    const std::string path = files->isAbsolutePath(filename) ? filename : files->getWritablePath() + filename;
    // Alpha is kept only for PNG, and only when RGB was not asked for and the format has alpha;
    // JPEG is always written as RGB, at quality 90.
    const int channels = asPng && !isToRGB && hasAlpha() ? 4 : 3;
    unsigned char* pixels = straightPixels(channels);
    if (!pixels) return false;
    std::string error;
    bool ok = asPng ? png::write(path, pixels, _width, _height, channels, &error)
                    : jpeg::write(path, pixels, _width, _height, 90, &error);
    std::free(pixels);
    if (!ok) log("Image: cannot save \"%s\": %s", path.c_str(), error.c_str());
    return ok;
}

}  // namespace engine
