#pragma once
// Particle property lists for tests: a list of the designer format with the
// given keys, and images embedded as particle lists embed them.
#include <zlib.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace testing_support {

/// base64 of a gzip stream of `bytes` ("textureImageData").
inline std::string gzipBase64(const std::string& bytes) {
    std::string packed(compressBound(bytes.size()) + 64, '\0');
    z_stream stream = {};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < packed.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(packed[i]) << 16;
        if (i + 1 < packed.size()) n |= static_cast<unsigned char>(packed[i + 1]) << 8;
        if (i + 2 < packed.size()) n |= static_cast<unsigned char>(packed[i + 2]);
        text += table[(n >> 18) & 63];
        text += table[(n >> 12) & 63];
        text += i + 1 < packed.size() ? table[(n >> 6) & 63] : '=';
        text += i + 2 < packed.size() ? table[n & 63] : '=';
    }
    return text;
}

struct ListEntry {
    std::string key;
    std::string value;
    const char* type;  // "real", "integer" or "string"
};

/// An XML property list of `entries`.
inline std::string particleList(std::initializer_list<ListEntry> entries) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const ListEntry& e : entries)
        text += "<key>" + e.key + "</key><" + e.type + ">" + e.value + "</" + e.type + ">\n";
    return text + "</dict></plist>\n";
}

/// A red burst: `count` particles of 8 points over `duration` seconds, each
/// living `life` seconds, spread around (x, y); its texture is `texture`
/// ("textureFileName" when `embedded` is false).
inline std::string redBurst(int count, double duration, double life, int x, int y, const std::string& texture,
                            bool embedded) {
    const std::string rate = std::to_string(count / duration);
    return particleList({{"maxParticles", std::to_string(count), "integer"},
                         {"duration", std::to_string(duration), "real"},
                         {"emissionRate", rate, "real"},
                         {"particleLifespan", std::to_string(life), "real"},
                         {"emitterType", "0", "integer"},
                         {"angle", "90", "real"},
                         {"angleVariance", "180", "real"},
                         {"speed", "10", "real"},
                         {"startParticleSize", "8", "real"},
                         {"finishParticleSize", "8", "real"},
                         {"startColorRed", "1", "real"},
                         {"startColorAlpha", "1", "real"},
                         {"finishColorRed", "1", "real"},
                         {"finishColorAlpha", "1", "real"},
                         {"sourcePositionx", std::to_string(x), "real"},
                         {"sourcePositiony", std::to_string(y), "real"},
                         {"sourcePositionVariancex", std::to_string(x / 2), "real"},
                         {"sourcePositionVariancey", std::to_string(y / 2), "real"},
                         {"blendFuncSource", "770", "integer"},
                         {"blendFuncDestination", "771", "integer"},
                         {embedded ? "textureImageData" : "textureFileName", texture, "string"}});
}

}  // namespace testing_support
