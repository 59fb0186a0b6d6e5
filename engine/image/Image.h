#pragma once
// Decoded pixels in memory, rows from the top, 8 bits per channel: I8, AI88,
// RGB888 or RGBA8888. PNG and JPEG files and memory buffers decode into it;
// pixels with alpha are premultiplied by their alpha, as the engine's blend
// defaults expect. A missing, damaged or truncated file logs one line that
// names it and leaves the image empty; nothing throws.
//
// Decoding touches no engine state, so a worker thread may decode an image
// that the engine thread then uploads.
#include <string>
#include <sys/types.h>

#include "engine/base/Ref.h"
#include "engine/image/PixelFormat.h"

namespace engine {

class Image : public Ref {
public:
    /// The numbers are the ones scripts pass and get back (a game tree's
    /// constants name them); the numbers between PNG and RAW_DATA stand for
    /// file formats this engine does not read or write.
    enum class Format { JPG = 0, PNG = 1, RAW_DATA = 9, UNKNOWN = 10 };

    Image() = default;
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    /// Reads the file (found through FileUtils' search paths) and decodes it.
    bool initWithImageFile(const std::string& path);
    /// The same for an absolute path, without FileUtils: for worker threads.
    bool initWithImageFileThreadSafe(const std::string& fullPath);
    /// Decodes a PNG or JPEG held in memory (the format is told by its first bytes).
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    /// Copies `width` x `height` pixels of 8-bit RGBA (null: transparent
    /// black). `preMulti` tells whether they are premultiplied already.
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height, int bitsPerComponent,
                         bool preMulti = false);
    /// The same for a tightly packed RGBA8888 buffer of that size.
    bool initWithRawData(const unsigned char* pixels, int width, int height);

    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    Format getFileType() const { return _fileType; }
    PixelFormat getRenderFormat() const { return _renderFormat; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool hasAlpha() const;
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    int getBitPerPixel() const;
    /// The path the pixels came from (empty for memory and raw data).
    const std::string& getFilePath() const { return _filePath; }

    /// Writes a PNG (".png") or JPEG (".jpg", ".jpeg") chosen by the name's
    /// extension; relative names go below the writable path. `isToRGB`
    /// drops the alpha channel of a PNG. Premultiplied pixels are written
    /// straight again. False (logged) for another extension or a write error.
    bool saveToFile(const std::string& filename, bool isToRGB = true) const;
    /// The same in the format given (PNG or JPG), whatever the name says.
    bool saveToFile(const std::string& filename, Format format, bool isToRGB) const;

    /// Whether images with alpha are premultiplied as they decode (default true).
    static void setPNGPremultipliedAlphaEnabled(bool enabled);

private:
    /// Decodes into this image; a failure is logged with the file path when there is one.
    bool decode(const unsigned char* data, ssize_t dataLen);
    bool adopt(unsigned char* pixels, size_t size, int width, int height, PixelFormat format);
    void clear();
    /// The pixels as straight RGB or RGBA rows (`channels` 3 or 4).
    unsigned char* straightPixels(int channels) const;

    unsigned char* _data = nullptr;  // malloc
    ssize_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNKNOWN;
    PixelFormat _renderFormat = PixelFormat::NONE;
    bool _hasPremultipliedAlpha = false;
    std::string _filePath;
};

}  // namespace engine
