// The real client-host reading damaged and hostile files where a game tree
// meets them: config.json at start-up, and exported skeletons, armatures,
// layouts, timelines, images, particle lists, tile maps and script archives
// loaded through the script API. Each case runs one client whose entry
// script loads the file, then writes what the call returned, how much the
// process's peak memory grew and how long the call took, and exits. A
// crash leaves no report.
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Base64.h"
#include "support/ChildProcess.h"
#include "support/PackedZeros.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace {

using testing_support::ChildProcess;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::XvfbDisplay;
using namespace std::chrono_literals;

// JSON nested `depth` arrays deep below one member: far past the stack of a
// recursive parser, in 400 kB.
std::string deepJson(size_t depth) {
    return "{\"a\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// A map of one square layer whose tiles are `packedTiles` (zlib, four bytes
// a tile), drawn from an 8 x 8 tile set.
std::string tileMap(int side, const std::string& packedTiles) {
    const std::string size = "width=\"" + std::to_string(side) + "\" height=\"" + std::to_string(side) + "\"";
    return "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" " + size +
           " tilewidth=\"8\" tileheight=\"8\">\n"
           " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
           "<image source=\"tiles.png\" width=\"80\" height=\"64\"/></tileset>\n"
           " <layer name=\"floor\" " + size + "><data encoding=\"base64\" compression=\"zlib\">" +
           engine::base64Encode(packedTiles) + "</data></layer>\n</map>\n";
}

// Every tile of a `side` x `side` layer showing tile 1.
std::string tilesOfOnes(int side) {
    std::string tiles;
    for (int i = 0; i < side * side; ++i) tiles.append("\x01\x00\x00\x00", 4);
    return testing_support::zlibOf(tiles);
}

// A particle list with its image inside (zlib, then base64), under no name.
std::string particleListWithImage(const std::string& imageBytes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>maxParticles</key><real>10</real>\n"
           "<key>particleLifespan</key><real>1</real>\n"
           "<key>textureFileName</key><string></string>\n"
           "<key>textureImageData</key><string>" +
           engine::base64Encode(testing_support::zlibOf(imageBytes)) +
           "</string>\n</dict></plist>\n";
}

std::string tileSetWithMargin(long margin) {
    return "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"8\" "
           "tileheight=\"8\">\n <tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" margin=\"" +
           std::to_string(margin) + "\" spacing=\"" + std::to_string(margin) +
           "\"><image source=\"tiles.png\" width=\"80\" height=\"64\"/></tileset>\n"
           " <layer name=\"floor\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,2</data></layer>\n</map>\n";
}

// The sample's atlas with its card region moved to `x`.
std::string atlasWithRegionAt(long x) {
    return "\ndeal.png\nsize: 80,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\ncard\n  rotate: false\n"
           "  xy: " + std::to_string(x) + ", 0\n  size: 48, 64\n  orig: 48, 64\n  offset: 0, 0\n  index: -1\n"
           "chip\n  rotate: false\n  xy: 48, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n";
}

// A particle list asking for `count` particles.
std::string particleListOf(double count) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>maxParticles</key><real>" + std::to_string(count) + "</real>\n"
           "<key>particleLifespan</key><real>1</real>\n</dict></plist>\n";
}

// A layout whose node moves between two keys at frames `first` and `second`.
std::string timelineWithKeysAt(const std::string& first, const std::string& second) {
    return "{\"name\": \"table\", \"animation\": {\"duration\": 40, \"timelines\": [{\"target\": \"table\", "
           "\"property\": \"position\", \"frames\": [{\"frameIndex\": " + first + ", \"x\": 0}, {\"frameIndex\": " +
           second + ", \"x\": 40}]}]}}";
}

// The sample's croupier, whose hand tweens between keys at frames `first`
// and `second`.
std::string armatureWithKeysAt(const std::string& first, const std::string& second) {
    return "{\"armature_data\": [{\"name\": \"croupier\", \"bone_data\": [{\"name\": \"hand\", \"parent\": \"\", "
           "\"display_data\": [{\"name\": \"hand.png\"}]}]}], \"animation_data\": [{\"name\": \"croupier\", "
           "\"mov_data\": [{\"name\": \"wave\", \"dr\": 40, \"mov_bone_data\": [{\"name\": \"hand\", "
           "\"frame_data\": [{\"fi\": " + first + ", \"x\": 0}, {\"fi\": " + second + ", \"x\": 10}]}]}]}], "
           "\"config_file_path\": [\"croupier.plist\"], \"config_png_path\": [\"croupier.png\"]}";
}

using Files = std::vector<std::pair<std::string, std::string>>;

struct HostileCase {
    const char* name;
    // Makes the files below the project's res/ folder (on the search path).
    std::function<Files()> files;
    // Lua that loads the file and returns what the script got; it is reported.
    std::string load;
    // What the report's first line must read, and what the debug log must
    // hold (nothing when empty).
    std::string expect;
    std::string logged;
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.name; }

std::string sample(const std::string& name) { return readFile(CLIENT_SAMPLE_DIR "/res/anim/" + name); }
std::string deep() { return deepJson(200000); }
std::string hugePng() { return testing_support::pngOfZeros(16384, 16384); }

std::vector<HostileCase> cases() {
    // The files are made when a case runs (not when the cases are listed).
    return {
        // JSON nested past any reader's need is refused as malformed.
        {"ConfigJson", [] { return Files{{"../config.json", deep()}}; }, "return 'started'", "started",
         "failed because of 16"},
        {"Skeleton", [] { return Files{{"deep.json", deep()}, {"deal.atlas", sample("deal.atlas")}, {"deal.png", sample("deal.png")}}; },
         "return sp.SkeletonAnimation:create('deep.json', 'deal.atlas')", "nil", "Error reading skeleton file deep.json"},
        {"Armature", [] { return Files{{"deep.ExportJson", deep()}}; },
         "ccs.ArmatureDataManager:getInstance():addArmatureFileInfo('deep.ExportJson') "
         "return ccs.Armature:create('deep')",
         "nil", "Armature: cannot read"},
        {"Layout", [] { return Files{{"deep.json", deep()}}; }, "return cc.CSLoader:createNode('deep.json')", "nil",
         "CSLoader: cannot parse"},
        {"Timeline", [] { return Files{{"deep.json", deep()}}; }, "return cc.CSLoader:createTimeline('deep.json')", "nil",
         "ActionTimelineCache: cannot read"},
        // Small files that would decode to gigabytes are refused before any
        // memory is taken for them.
        {"HugePng", [] { return Files{{"huge.png", hugePng()}}; }, "return cc.Sprite:create('huge.png')", "nil",
         "huge.png"},
        {"HugeJpeg", [] { return Files{{"huge.jpg", testing_support::jpegOfGrey(16384, 16384)}}; },
         "return cc.Sprite:create('huge.jpg')", "nil", "huge.jpg"},
        {"HugePngInParticleList", [] { return Files{{"huge.plist", particleListWithImage(hugePng())}}; },
         "return type(cc.ParticleSystemQuad:create('huge.plist'))", "userdata", "huge.plist"},
        {"ParticleCount", [] { return Files{{"crowd.plist", particleListOf(1e9)}}; },
         "return cc.ParticleSystemQuad:create('crowd.plist')", "nil", "crowd.plist"},
        {"HugeTileLayer", [] { return Files{{"huge.tmx", tileMap(8192, testing_support::zlibZeros(8192u * 8192u * 4))}}; },
         "return cc.TMXTiledMap:create('huge.tmx')", "nil", "huge.tmx"},
        // Each tile that shows is a sprite of its own: a full layer of a
        // few million tiles is gigabytes of them.
        {"ManyShownTiles", [] { return Files{{"full.tmx", tileMap(2048, tilesOfOnes(2048))}, {"tiles.png", sample("deal.png")}}; },
         "return cc.TMXTiledMap:create('full.tmx')", "nil", "full.tmx"},
        // Numbers past the int range in a tile set's margin and an atlas
        // region's place (undefined behaviour the sanitized build reports).
        {"TileSetMargin", [] { return Files{{"margin.tmx", tileSetWithMargin(2000000000)}, {"tiles.png", sample("deal.png")}}; },
         "return tostring(cc.TMXTiledMap:create('margin.tmx') ~= nil)", "true", ""},
        {"AtlasRegionPlace",
         [] {
             return Files{{"deal.json", sample("deal.json")}, {"far.atlas", atlasWithRegionAt(2147483600)},
                          {"deal.png", sample("deal.png")}};
         },
         "return type(sp.SkeletonAnimation:create('deal.json', 'far.atlas'))", "userdata", ""},
        // Found by the file fuzzer: timeline and armature keys far apart (an
        // index past the int range is cut to it) made a tween's span overflow.
        {"TimelineKeysFarApart", [] { return Files{{"keys.json", timelineWithKeysAt("-1e300", "30")}}; },
         "local node = cc.CSLoader:createNode('keys.json') "
         "node:runAction(cc.CSLoader:createTimeline('keys.json')) return 'ran'",
         "ran", ""},
        {"ArmatureKeysFarApart",
         [] {
             return Files{{"keys.ExportJson", armatureWithKeysAt("-1e300", "20")},
                          {"croupier.plist", sample("croupier.plist")}, {"croupier.png", sample("croupier.png")}};
         },
         "ccs.ArmatureDataManager:getInstance():addArmatureFileInfo('keys.ExportJson') "
         "ccs.Armature:create('croupier'):getAnimation():play('wave') return 'ran'",
         "ran", ""},
        {"HugeArchiveEntry", [] { return Files{{"huge.zip", testing_support::zipOfZeros("big.lua", 512u << 20)}}; },
         "cc.LuaLoadChunksFromZIP('huge.zip') return package.preload.big", "nil", "big.lua"},
    };
}

class HostileFilesTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFilesTest, RefusedWithoutCrashMemoryOrTime) {
    const HostileCase& c = GetParam();
    TempDir dir;
    const std::string project = dir.file("project");
    dir.write("project/client.lua", "client_num = ''\nnotice_str = ''\nmutil_enable = false\n");
    for (const auto& [name, bytes] : c.files()) dir.write("project/res/" + name, bytes);
    dir.write("project/src/ignore_update/main.lua", R"lua(
local function peakKb()
    for line in io.lines("/proc/self/status") do
        local kb = line:match("^VmHWM:%s+(%d+)")
        if kb then return tonumber(kb) end
    end
end
local clock = require("socket").gettime
local before, start = peakKb(), clock()
local ok, value = pcall(function() )lua" + c.load + R"lua( end)
local seconds = clock() - start
local report = io.open(")lua" + dir.file("report") + R"lua(", "w")
report:write(ok and tostring(value) or ("error " .. tostring(value)), "\n", peakKb() - before, "\n", seconds, "\n")
report:close()
os.exit(0)
)lua");
    XvfbDisplay x;
    // What the client prints (config.json is read before its debug log
    // opens) goes to a file.
    ChildProcess client = ChildProcess::spawn(
        "/bin/sh", {"sh", "-c", "exec \"$@\" >\"$0\" 2>&1", dir.file("console"), CLIENT_HOST_PATH, "-workdir", project,
                    "-resolution", "160x120"},
        {"DISPLAY=" + x.name()});
    ASSERT_TRUE(client.waitExit(60s));
    ASSERT_TRUE(client.exited()) << "the client ended by signal " << client.termSignal();
    EXPECT_EQ(client.exitCode(), 0);

    std::istringstream report(readFile(dir.file("report")));
    std::string value;
    long grewKb = -1;
    double seconds = -1;
    std::getline(report, value);
    report >> grewKb >> seconds;
    EXPECT_EQ(value, c.expect);
    // Nothing close to what the file claims (from 256 MiB to gigabytes; a
    // refused layer's tiles are read first, and the sanitized build keeps
    // freed memory a while), and no long hold of the engine thread.
    EXPECT_GE(grewKb, 0);
    EXPECT_LT(grewKb, 128 * 1024) << "peak memory grew by " << grewKb << " kB";
    EXPECT_LT(seconds, 10.0);
    const std::string log = readFile(dir.file("console"));
    if (!c.logged.empty()) {
        EXPECT_NE(log.find(c.logged), std::string::npos) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFilesTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

}  // namespace
