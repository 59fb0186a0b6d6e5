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

std::atomic<bool> s_premultiplyOnDecode{true};

// c * a / 255, rounded to nearest, without a division.
inline unsigned char multiplyByAlpha(unsigned c, unsigned a) {
    unsigned t = c * a + 128;
    return static_cast<unsigned char>((t + (t >> 8)) >> 8);
}

void premultiply(unsigned char* pixels, size_t count, int channels) {
    if (channels == 4) {
        for (size_t i = 0; i < count; ++i, pixels += 4) {
            unsigned a = pixels[3];
            if (a == 255) continue;
            pixels[0] = multiplyByAlpha(pixels[0], a);
            pixels[1] = multiplyByAlpha(pixels[1], a);
            pixels[2] = multiplyByAlpha(pixels[2], a);
        }
    } else if (channels == 2) {
        for (size_t i = 0; i < count; ++i, pixels += 2) pixels[0] = multiplyByAlpha(pixels[0], pixels[1]);
    }
}

inline unsigned char divideByAlpha(unsigned c, unsigned a) {
    if (a == 0) return 0;
    unsigned v = (c * 255 + a / 2) / a;
    return static_cast<unsigned char>(v > 255 ? 255 : v);
}

std::string lowerExtension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

Image::~Image() { clear(); }

void Image::setPNGPremultipliedAlphaEnabled(bool enabled) { s_premultiplyOnDecode = enabled; }

void Image::clear() {
    std::free(_data);
    _data = nullptr;
    _dataLen = 0;
    _width = _height = 0;
    _renderFormat = PixelFormat::NONE;
    _hasPremultipliedAlpha = false;
}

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
    return _renderFormat == PixelFormat::RGBA8888 || _renderFormat == PixelFormat::AI88 ||
           _renderFormat == PixelFormat::A8 || _renderFormat == PixelFormat::RGBA4444 ||
           _renderFormat == PixelFormat::RGB5A1;
}

int Image::getBitPerPixel() const { return bitsPerPixelOf(_renderFormat); }

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(path);
    Data data = fullPath.empty() ? Data() : files->getDataFromFile(fullPath);
    if (data.isNull()) {
        log("Image: cannot read the image file \"%s\"", path.c_str());
        clear();
        return false;
    }
    _filePath = fullPath;
    return decode(data.getBytes(), data.getSize());
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
    clear();
    _filePath = fullPath;
    std::vector<unsigned char> bytes;
    FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (file) {
        unsigned char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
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
    if (png::isPng(data, size)) {
        _fileType = Format::PNG;
        ok = png::decode(data, size, &decoded, &error);
    } else if (jpeg::isJpeg(data, size)) {
        _fileType = Format::JPG;
        ok = jpeg::decode(data, size, &decoded, &error);
    } else {
        _fileType = Format::UNKNOWN;
        error = "neither a PNG nor a JPEG image";
    }
    if (!ok) {
        log("Image: cannot decode %s%s%s: %s", _filePath.empty() ? "image data" : "\"",
            _filePath.c_str(), _filePath.empty() ? "" : "\"", error.c_str());
        return false;
    }
    adopt(decoded.pixels, decoded.size, decoded.width, decoded.height, decoded.format);
    const int channels = channelsOf(decoded.format);
    if (s_premultiplyOnDecode && (channels == 2 || channels == 4)) {
        premultiply(_data, static_cast<size_t>(_width) * _height, channels);
        _hasPremultipliedAlpha = true;
    }
    return true;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                            bool preMulti) {
    clear();
    if (width <= 0 || height <= 0 || bitsPerComponent != 8) return false;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    auto* pixels = static_cast<unsigned char*>(std::calloc(size, 1));
    if (!pixels) return false;
    if (data && dataLen > 0) std::memcpy(pixels, data, std::min(size, static_cast<size_t>(dataLen)));
    adopt(pixels, size, width, height, PixelFormat::RGBA8888);
    _fileType = Format::RAW_DATA;
    _hasPremultipliedAlpha = preMulti;
    return true;
}

bool Image::initWithRawData(const unsigned char* pixels, int width, int height) {
    const ssize_t size = static_cast<ssize_t>(width) * height * 4;
    return initWithRawData(pixels, pixels ? size : 0, width, height, 8, false);
}

unsigned char* Image::straightPixels(int channels) const {
    const size_t count = static_cast<size_t>(_width) * _height;
    auto* out = static_cast<unsigned char*>(std::malloc(count * channels));
    if (!out) return nullptr;
    const int from = channelsOf(_renderFormat);
    const bool unpremultiply = _hasPremultipliedAlpha;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = _data + i * from;
        unsigned r, g, b, a;
        switch (from) {
            case 1: r = g = b = p[0]; a = 255; break;
            case 2: r = g = b = p[0]; a = p[1]; break;
            case 3: r = p[0]; g = p[1]; b = p[2]; a = 255; break;
            default: r = p[0]; g = p[1]; b = p[2]; a = p[3]; break;
        }
        if (unpremultiply && a < 255) {
            r = divideByAlpha(r, a);
            g = divideByAlpha(g, a);
            b = divideByAlpha(b, a);
        }
        unsigned char* q = out + i * channels;
        q[0] = static_cast<unsigned char>(r);
        q[1] = static_cast<unsigned char>(g);
        q[2] = static_cast<unsigned char>(b);
        if (channels == 4) q[3] = static_cast<unsigned char>(a);
    }
    return out;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB) const {
    if (!_data || channelsOf(_renderFormat) == 0) {
        log("Image: nothing to save to \"%s\"", filename.c_str());
        return false;
    }
    const std::string ext = lowerExtension(filename);
    const bool asPng = ext == ".png";
    const bool asJpeg = ext == ".jpg" || ext == ".jpeg";
    if (!asPng && !asJpeg) {
        log("Image: only .png and .jpg files can be saved, not \"%s\"", filename.c_str());
        return false;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->isAbsolutePath(filename) ? filename : files->getWritablePath() + filename;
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
