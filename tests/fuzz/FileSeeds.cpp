/*
 * Builds the seed files for every fuzzed format and returns them as FileFormat entries, each
 * holding a kind, a file name, whether it is text, which checksums mutateFile should mend, its
 * seeds and named companion files. Seeds come from the sample directory, from images written with
 * libpng, from zlib and gzip streams, from sounds and zips written by the test support code, and
 * from inline texts built to reach features the samples lack. Several companion names, such as
 * tiles.png, set.tsx and page.png, match file names the seeds refer to. A generator that fails
 * returns an empty string, and keepNonEmpty drops those before the formats are returned.
 */
#include "FileSeeds.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Base64.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonBinary.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/text/SystemFonts.h"
#include "support/SoundFiles.h"
#include "support/TestImages.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

namespace fuzz {
namespace {

using testing_support::readFile;

// --- Images -------------------------------------------------------------

struct PngSpec {
    int width;
    int height;
    int colorType;  // PNG_COLOR_TYPE_*
    // Bits per channel, or per palette index for palette images.
    int bitDepth;
    bool interlaced;
    bool transparency;  // a tRNS chunk
};

// libpng's write callback. The io pointer is the std::string passed to png_set_write_fn, and each
// block libpng produces is appended to it.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

int channelsOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        // A palette image stores one index per pixel.
        default: return 1;  // palette indices
    }
}

// A small picture of stripes in the layout `spec` asks for, written by libpng.
std::string pngOf(const PngSpec& spec) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here on any error, and the half-written picture is discarded as an empty
    // string.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return std::string();
    }
    png_set_write_fn(png, &out, appendToString, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Four entries, so only indices 0 .. 3 are valid; the masking of the rows below keeps them in
    // that range.
    png_color palette[4] = {{0, 0, 0}, {200, 30, 30}, {30, 200, 30}, {250, 250, 250}};
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 4);
    if (spec.transparency) {
        png_byte alphas[4] = {0, 128, 255, 255};
        // A zeroed grey colour is the transparent value for non-palette images.
        png_color_16 grey{};
        if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, alphas, 4, nullptr);
        } else {
            png_set_tRNS(png, info, nullptr, 0, &grey);
        }
    }
    png_write_info(png, info);
    // Rounds up to whole bytes. For example, 16 grey pixels at 1 bit give 2 bytes, and 5 RGB
    // pixels at 16 bits give (240 + 7) / 8 = 30.
    const size_t rowBytes = (static_cast<size_t>(spec.width) * channelsOf(spec.colorType) * spec.bitDepth + 7) / 8;
    std::string rows(rowBytes * spec.height, '\0');
    // Adding 11 per row makes each row differ from its neighbour, so the filters and compression
    // see varied data rather than repeated rows.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<char>((i * 37 + i / rowBytes * 11) & 0xFF);
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
        // At 8 bits, & 3 keeps indices 0 .. 3. At 2 bits, & 0x55 keeps each 2-bit field at 0 or 1,
        // so all indices stay inside the palette.
        for (char& c : rows) c = static_cast<char>(c & (spec.bitDepth == 8 ? 3 : 0x55));
    }
    std::vector<png_bytep> pointers(spec.height);
    for (int y = 0; y < spec.height; ++y) pointers[y] = reinterpret_cast<png_bytep>(&rows[y * rowBytes]);
    png_write_image(png, pointers.data());
    // Writes the remaining chunks and IEND.
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string gzipOf(const std::string& bytes) {
    z_stream stream{};
    // Level 9. Adding 16 to the window bits selects a gzip wrapper instead of zlib.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The bound plus room for the gzip header and trailer lets a single Z_FINISH call finish the
    // whole stream.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Shrinks the buffer to what deflate actually wrote.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string zlibOf(const std::string& bytes) {
    // compress2 writes a zlib-wrapped stream and replaces `size` with the real compressed length.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
    out.resize(size);
    return out;
}

// Four bytes a tile, little endian.
std::string packedTiles(const std::vector<uint32_t>& gids) {
    std::string out;
    // For example, 0x80000001 becomes the bytes 01 00 00 80.
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((gid >> shift) & 0xFF));
    return out;
}

// --- Text formats -------------------------------------------------------

std::string tileMapOf(const std::string& orientation, const std::string& tileset, const std::string& data) {
    // A 4 by 3 map, so its layer holds the 12 gids that tileMaps encodes.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"4\" height=\"3\" tilewidth=\"16\" tileheight=\"16\">\n"
           " <properties><property name=\"theme\" value=\"felt\"/></properties>\n" +
           tileset +
           " <layer name=\"floor\" width=\"4\" height=\"3\" opacity=\"0.8\" offsetx=\"2\" offsety=\"3\">\n  " + data +
           "\n </layer>\n"
           " <objectgroup name=\"seats\">\n"
           "  <object id=\"1\" name=\"dealer\" type=\"seat\" x=\"16\" y=\"8\" width=\"16\" height=\"16\">"
           "<properties><property name=\"index\" value=\"0\"/></properties></object>\n"
           "  <object id=\"2\" gid=\"3\" x=\"40\" y=\"30\" rotation=\"45\"/>\n"
           " </objectgroup>\n</map>\n";
}

const char kTileSet[] =
    " <tileset firstgid=\"1\" name=\"cards\" tilewidth=\"16\" tileheight=\"16\" spacing=\"0\" margin=\"0\">\n"
    "  <image source=\"tiles.png\" width=\"80\" height=\"64\"/>\n"
    "  <tile id=\"2\"><properties><property name=\"kind\" value=\"chip\"/></properties></tile>\n"
    " </tileset>\n";

// Five maps share the same gids and differ in orientation and tile encoding: CSV, raw base64, zlib
// and gzip base64, and tile elements. The last map uses an external tileset, supplied as set.tsx.
std::vector<std::string> tileMaps() {
    // Includes empty tiles (0) and two gids with high bits set.
    const std::vector<uint32_t> gids = {1, 2, 3, 0, 4, 5, 0x80000001u, 6, 0, 7, 8, 0x40000002u};
    std::string csv, xml;
    for (size_t i = 0; i < gids.size(); ++i) {
        // A comma goes before every value except the first.
        csv += (i ? "," : "") + std::to_string(gids[i]);
        xml += "<tile gid=\"" + std::to_string(gids[i]) + "\"/>";
    }
    const std::string raw = engine::base64Encode(packedTiles(gids));
    const std::string zlib = engine::base64Encode(zlibOf(packedTiles(gids)));
    const std::string gzip = engine::base64Encode(gzipOf(packedTiles(gids)));
    return {
        tileMapOf("orthogonal", kTileSet, "<data encoding=\"csv\">" + csv + "</data>"),
        tileMapOf("isometric", kTileSet, "<data encoding=\"base64\">" + raw + "</data>"),
        tileMapOf("orthogonal", kTileSet, "<data encoding=\"base64\" compression=\"zlib\">" + zlib + "</data>"),
        tileMapOf("staggered", kTileSet, "<data encoding=\"base64\" compression=\"gzip\">" + gzip + "</data>"),
        tileMapOf("hexagonal", " <tileset firstgid=\"1\" source=\"set.tsx\"/>\n", "<data>" + xml + "</data>"),
    };
}

const char kTileSetFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tileset name=\"outside\" tilewidth=\"16\" tileheight=\"16\" spacing=\"1\" margin=\"1\">\n"
    " <image source=\"tiles.png\" width=\"80\" height=\"64\"/>\n</tileset>\n";

// The count lines match the five char lines and one kerning line. The page names page.png, which
// makeFileFormats supplies.
const char kBitmapFont[] =
    "info face=\"Fuzz\" size=16 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=18 base=14 scaleW=80 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=5\n"
    "char id=72   x=0  y=0  width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0 chnl=15\n"
    "char id=101  x=8  y=0  width=7 height=9  xoffset=0 yoffset=5 xadvance=8 page=0 chnl=15\n"
    "char id=108  x=15 y=0  width=3 height=12 xoffset=1 yoffset=2 xadvance=4 page=0 chnl=15\n"
    "char id=111  x=18 y=0  width=7 height=9  xoffset=0 yoffset=5 xadvance=8 page=0 chnl=15\n"
    "char id=32   x=0  y=20 width=0 height=0  xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=72 second=101 amount=-1\n";

// customProperty appears both as a string holding JSON and as an object. The timelines cover
// position, rotation, alpha, visibility, events and scale.
const char kLayout[] =
    R"({"name": "table", "tag": 3, "position": {"x": 10, "y": 20}, "scale": {"x": 1.5, "y": 1},
  "rotation": 15, "opacity": 200, "visible": true, "anchorPoint": {"x": 0.5, "y": 0.5},
  "children": [
    {"classname": "Sprite", "name": "felt", "fileName": "tiles.png", "position": {"x": 1, "y": 2}},
    {"classname": "Node", "name": "seats", "customProperty": "{\"count\": 6, \"names\": [\"a\", \"b\"]}",
     "children": [{"name": "seat1", "tag": 1}, {"name": "seat2", "tag": 2, "visible": false}]},
    {"classname": "Node", "name": "pot", "customProperty": {"chips": [1, 5, 25]}}
  ],
  "animation": {"duration": 30, "speed": 1.5,
    "timelines": [
      {"target": "felt", "property": "position", "frames": [
        {"frameIndex": 0, "x": 0, "y": 0, "tween": true, "easing": 1},
        {"frameIndex": 30, "x": 40, "y": 10}]},
      {"target": "seats", "property": "rotation", "frames": [{"frameIndex": 0, "value": 0}, {"frameIndex": 20, "value": 90}]},
      {"target": "pot", "property": "alpha", "frames": [{"frameIndex": 5, "value": 10}]},
      {"target": "seat1", "property": "visible", "frames": [{"frameIndex": 10, "value": false}]},
      {"target": "table", "property": "event", "frames": [{"frameIndex": 15, "event": "deal"}]},
      {"target": "seat2", "property": "scale", "frames": [{"frameIndex": 0, "x": 1, "y": 1}, {"frameIndex": 12, "x": 2, "y": 0.5}]}
    ],
    "animationList": [{"name": "open", "startIndex": 0, "endIndex": 15}, {"name": "close", "startIndex": 15, "endIndex": 30}]}
})";

// A skeleton with what the sample's lacks: meshes (plain and weighted),
// transform modes, blend modes, attachment and draw order timelines, stepped
// curves and events with values.
const char kSkeleton[] =
    R"({"skeleton": {"width": 100, "height": 80},
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "x": 10, "y": 5, "scaleX": 1.2, "shearX": 5, "transform": "noScale"},
    {"name": "hand", "parent": "hip", "length": 30, "rotation": 45, "inheritRotation": false, "inheritScale": false},
    {"name": "tip", "parent": "hand", "x": 30, "transform": "onlyTranslation"}
  ],
  "slots": [
    {"name": "back", "bone": "root", "attachment": "chip", "blend": "additive", "color": "ff8080c0"},
    {"name": "skin", "bone": "hip", "attachment": "skin", "blend": "multiply"},
    {"name": "glove", "bone": "hand", "attachment": "glove", "blend": "screen"}
  ],
  "skins": {"default": {
    "back": {"chip": {"x": 2, "y": 3, "width": 32, "height": 32, "rotation": 10, "scaleX": 2},
             "card": {"type": "region", "width": 48, "height": 64}},
    "skin": {"skin": {"type": "mesh", "path": "card", "width": 48, "height": 64,
      "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
      "vertices": [-24, -32, 24, -32, 24, 32, -24, 32]}},
    "glove": {"glove": {"type": "weightedmesh", "path": "chip", "width": 32, "height": 32,
      "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
      "vertices": [1, 2, -16, -16, 1, 2, 2, 16, -16, 0.5, 3, 0, 0, 0.5, 1, 3, 0, 16, 1]}}
  }},
  "events": {"tick": {"int": 3, "float": 0.5, "string": "tock"}, "flip": {}},
  "animations": {
    "deal": {
      "bones": {
        "hip": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": "stepped"}, {"time": 0.5, "x": 2, "y": 0.5}],
                "shear": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 10, "y": 0}],
                "translate": [{"time": 0, "x": 0, "y": 0, "curve": [0.2, 0.1, 0.8, 0.9]}, {"time": 1, "x": 5, "y": 5}]},
        "hand": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.25, "angle": 90}, {"time": 1, "angle": 360}]}
      },
      "slots": {
        "back": {"attachment": [{"time": 0, "name": "chip"}, {"time": 0.5, "name": "card"}, {"time": 0.75, "name": null}],
                 "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]}
      },
      "drawOrder": [{"time": 0.5, "offsets": [{"slot": "back", "offset": 2}]}, {"time": 0.9}],
      "events": [{"time": 0.1, "name": "tick", "int": 7}, {"time": 0.6, "name": "flip", "string": "up"}]
    },
    "rest": {}
  }
})";

// The binary form of a skeleton export, read from its JSON form with the
// atlas text (no images needed).
std::string skeletonBinaryOf(const std::string& json, const std::string& atlasText) {
    std::string error;
    std::unique_ptr<spAtlas> atlas(spAtlas_create(atlasText, "", &error));
    // Returns an empty string if the atlas or the JSON fails to read, or if the writer produces
    // nothing.
    std::unique_ptr<spine::SkeletonData> data =
        atlas ? spine::readSkeletonJson(json, atlas.get(), 1, &error) : nullptr;
    return data ? spine::writeSkeletonBinary(*data) : std::string();
}

// Includes a base64-encoded value and a base64-encoded key alongside plain strings and numbers.
const char kUserDefault[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>\n"
    " <item key=\"name\">table 3</item>\n <item key=\"seat\">4</item>\n <item key=\"volume\">0.75</item>\n"
    " <item key=\"sound\">true</item>\n <item key=\"big\">123456789012345</item>\n"
    " <item key=\"blob\" encoding=\"base64\">AAECAwQ=</item>\n"
    " <item key=\"a2V5\" keyEncoding=\"base64\">coded key</item>\n</userDefaultRoot>\n";

const char kConfig[] =
    R"({"init_cfg": {"width": 1136, "height": 640, "name": "poker", "isLandscape": true, "entry": "src/main.lua",
  "consolePort": 6050, "debugPort": 5086, "uploadPort": 6060, "isWindowTop": false, "showConsole": true,
  "winOffsetX": 10, "winOffsetY": 20},
 "simulator_screen_size": [{"title": "iPad", "width": 768, "height": 1024}, {"title": "Phone", "width": 640, "height": 960}]})";

// Includes an asset with a space in its path and a short md5.
const char kManifest[] =
    R"({"packageUrl": "http://127.0.0.1:9/files/", "remoteManifestUrl": "http://127.0.0.1:9/project.manifest",
  "remoteVersionUrl": "http://127.0.0.1:9/version.manifest", "version": "1.2.3", "engineVersion": "3.x",
  "assets": {
    "src/main.lua": {"md5": "0123456789abcdef0123456789abcdef", "compressed": false},
    "res/cards.zip": {"md5": "fedcba9876543210fedcba9876543210", "compressed": true, "group": "2"},
    "res/a b.png": {"md5": "00", "path": "res/a b.png"}
  },
  "searchPaths": ["res/", "src/"]})";

// Language data as "-language-data-path" takes it (key to text), and the
// shell's menu table "lang" (language to key to text).
const char kLanguageData[] =
    R"({"Deal": "\u53d1\u724c", "Fold": "Passer", "Pot: %s": "Pot : %s", "": "empty key", "count": 5,
  "nested": {"a": ["b"]}, "Tab\tbed \"quoted\"": "\ud83c\udca1 ace", "long": "x\/y\\z"})";

// Starts with a UTF-8 byte order mark. Entries whose value is not a table, or whose text is a
// number, and an empty table are all included.
const char kMenuLanguages[] =
    "\xEF\xBB\xBF" R"({"zh-CN": {"File": "\u6587\u4ef6", "Quit": "\u9000\u51fa", "View": 3},
  "de-DE": {"File": "Datei", "Reload": "Neu laden"}, "fr": "not a table", "en-US": {}})";

const char kVersionManifest[] = R"({"packageUrl": "http://127.0.0.1:9/", "version": "1.2.4"})";

std::string particleListWithImage(const std::string& png) {
    // Embeds `png` gzipped and then base64-encoded in textureImageData, while textureFileName also
    // names a file.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           " <key>maxParticles</key><integer>50</integer>\n <key>duration</key><real>-1</real>\n"
           " <key>emitterType</key><integer>1</integer>\n <key>particleLifespan</key><real>0.5</real>\n"
           " <key>maxRadius</key><real>40</real>\n <key>minRadius</key><real>2</real>\n"
           " <key>rotatePerSecond</key><real>90</real>\n <key>startParticleSize</key><real>8</real>\n"
           " <key>startColorAlpha</key><real>1</real>\n <key>yCoordFlipped</key><integer>-1</integer>\n"
           " <key>textureFileName</key><string>inside.png</string>\n"
           " <key>textureImageData</key><string>" + engine::base64Encode(gzipOf(png)) +
           "</string>\n</dict></plist>\n";
}

std::string soundOf(const std::string& scratch, testing_support::SoundContainer container, const char* name,
                    int channels) {
    const std::string path = scratch + "/" + name;
    // Writes a 0.05 s tone at 22050 Hz into the scratch directory and reads it back. It returns
    // empty if writing fails.
    if (!testing_support::writeTone(path, container, 0.05, 22050, channels)) return std::string();
    return readFile(path);
}

// Moves the non-empty seeds into a new vector and swaps it in, so the order of the survivors is
// kept.
void keepNonEmpty(std::vector<std::string>* seeds) {
    std::vector<std::string> kept;
    for (std::string& seed : *seeds)
        if (!seed.empty()) kept.push_back(std::move(seed));
    seeds->swap(kept);
}

}  // namespace

std::vector<FileFormat> makeFileFormats(const std::string& sampleDir, const std::string& scratch) {
    using testing_support::SoundContainer;
    const std::string anim = sampleDir + "/anim/";
    // Read once and reused as the image companion of several formats.
    const std::string tilesPng = readFile(anim + "deal.png");  // 80 x 64
    // The same layout as the first PNG seed, used inside the particle list.
    const std::string smallPng = pngOf({8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false});

    // The third field marks text formats, which mutateFile may also change with its text
    // mutations. Only the PNG and Ogg entries ask for checksum mending.
    std::vector<FileFormat> formats = {
        {"image", "case.png", false, Checksums::Png,
         {pngOf({8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}), pngOf({7, 5, PNG_COLOR_TYPE_GRAY, 8, false, true}),
          pngOf({9, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 8, true, false}), pngOf({6, 6, PNG_COLOR_TYPE_PALETTE, 2, false, true}),
          pngOf({5, 3, PNG_COLOR_TYPE_RGB, 16, true, false}), pngOf({16, 3, PNG_COLOR_TYPE_GRAY, 1, false, false}),
          readFile(sampleDir + "/particles/spark.png")},
         {}},
        {"image", "case.jpg", false, Checksums::None,
         {testing_support::jpegOf(16, 16, 3, false), testing_support::jpegOf(13, 9, 3, true),
          testing_support::jpegOf(8, 8, 1, false), testing_support::jpegOf(10, 7, 4, false)},
         {}},
        {"sprite_frames", "case.plist", true, Checksums::None,
         {readFile(sampleDir + "/table/table.plist"), readFile(sampleDir + "/filters/picture.plist")},
         {{"table.png", readFile(sampleDir + "/table/table.png")}, {"picture.png", readFile(sampleDir + "/filters/picture.png")}}},
        {"particles", "case.plist", true, Checksums::None,
         {readFile(sampleDir + "/particles/sparkle.plist"), particleListWithImage(smallPng)},
         {{"spark.png", readFile(sampleDir + "/particles/spark.png")}}},
        {"skeleton", "case.json", true, Checksums::None, {readFile(anim + "deal.json"), kSkeleton},
         {{"deal.atlas", readFile(anim + "deal.atlas")}, {"deal.png", tilesPng}}},
        {"skeleton_atlas", "case.atlas", true, Checksums::None, {readFile(anim + "deal.atlas")},
         {{"deal.json", readFile(anim + "deal.json")}, {"deal.png", tilesPng}}},
        {"skeleton_binary", "case.skel", false, Checksums::None,
         {skeletonBinaryOf(readFile(anim + "deal.json"), readFile(anim + "deal.atlas")),
          skeletonBinaryOf(kSkeleton, readFile(anim + "deal.atlas"))},
         {{"deal.atlas", readFile(anim + "deal.atlas")}, {"deal.png", tilesPng}}},
        {"armature", "case.ExportJson", true, Checksums::None,
         {readFile(anim + "croupier.ExportJson"), readFile(sampleDir + "/filters/picture.ExportJson")},
         {{"croupier.plist", readFile(anim + "croupier.plist")}, {"croupier.png", readFile(anim + "croupier.png")},
          {"picture.plist", readFile(sampleDir + "/filters/picture.plist")},
          {"picture.png", readFile(sampleDir + "/filters/picture.png")}}},
        {"studio", "case.json", true, Checksums::None, {kLayout}, {{"tiles.png", tilesPng}}},
        {"tile_map", "case.tmx", true, Checksums::None, tileMaps(), {{"tiles.png", tilesPng}, {"set.tsx", kTileSetFile}}},
        {"bitmap_font", "case.fnt", true, Checksums::None, {kBitmapFont}, {{"page.png", tilesPng}}},
        {"font", "case.ttf", false, Checksums::None, {readFile(engine::text::findSystemFont("DejaVu Sans Mono").path)}, {}},
        {"sound", "case.wav", false, Checksums::None,
         {soundOf(scratch, SoundContainer::Wav, "a.wav", 1), soundOf(scratch, SoundContainer::Wav, "b.wav", 2),
          readFile(sampleDir + "/sounds/card_deal.wav")},
         {}},
        {"sound", "case.ogg", false, Checksums::Ogg,
         {soundOf(scratch, SoundContainer::Ogg, "a.ogg", 1), soundOf(scratch, SoundContainer::Ogg, "b.ogg", 2)}, {}},
        {"sound", "case.flac", false, Checksums::None,
         {soundOf(scratch, SoundContainer::Flac, "a.flac", 1), soundOf(scratch, SoundContainer::Flac, "b.flac", 2)}, {}},
        {"sound", "case.mp3", false, Checksums::None,
         {soundOf(scratch, SoundContainer::Mp3, "a.mp3", 1), soundOf(scratch, SoundContainer::Mp3, "b.mp3", 2)}, {}},
        {"user_default", "UserDefault.xml", true, Checksums::None, {kUserDefault}, {}},
        {"config", "config.json", true, Checksums::None, {kConfig}, {}},
        {"language_data", "case.json", true, Checksums::None, {kLanguageData, kMenuLanguages}, {}},
        {"manifest", "case.manifest", true, Checksums::None, {kManifest, kVersionManifest}, {}},
        {"script_archive", "case.zip", false, Checksums::None,
         {testing_support::zipBytes({{"main.lua", "return 1"}, {"lib/util.lua", "local t = {} return t"}}),
          testing_support::zipBytes({{"a/", ""}, {"a/b.txt", std::string(300, 'b')}, {"c.lua", "return 'c'"}})},
         {}},
    };
    // Drops seeds that failed to build, such as a missing sample file, a failed PNG or a failed
    // sound.
    for (FileFormat& format : formats) keepNonEmpty(&format.seeds);
    return formats;
}

}  // namespace fuzz
