// Tile maps whose files lie about their size: a compressed layer that
// inflates far past what the layer holds, and sizes no map can have.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "engine/base/Base64.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/TMXXMLParser.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::FileUtils;
using engine::TMXMapInfo;

// A zlib stream of `megabytes` MB of zero bytes, made a megabyte at a time.
std::string packedZeros(size_t megabytes) {
    // One megabyte of zero bytes is reused as input on every pass, so memory stays at 1 MB
    // whatever size is asked for.
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::string packed;
    z_stream stream{};
    // Level 1 is zlib's fastest setting, which keeps building the 384 MB stream quick.
    deflateInit(&stream, 1);
    unsigned char chunk[65536];
    // The loop runs megabytes + 1 times. For 384, passes 0 to 383 each feed 1 MB, and the extra
    // pass feeds nothing and calls Z_FINISH to end the stream.
    for (size_t i = 0; i <= megabytes; ++i) {
        const bool last = i == megabytes;
        stream.next_in = zeros.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(zeros.size());
        // Output is drained 64 KB at a time until deflate leaves room in the chunk, meaning it has
        // nothing more pending for this input.
        do {
            stream.next_out = chunk;
            stream.avail_out = sizeof(chunk);
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(reinterpret_cast<char*>(chunk), sizeof(chunk) - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return packed;
}

// The layerSize text goes into the layer tag as raw attributes, while the map itself always
// declares 4 by 3 tiles of 16 pixels.
std::string mapWithLayer(const std::string& layerSize, const std::string& data) {
    return "<?xml version=\"1.0\"?>\n"
           "<map version=\"1.0\" orientation=\"orthogonal\" width=\"4\" height=\"3\" tilewidth=\"16\" "
           "tileheight=\"16\">\n"
           " <layer name=\"ground\" " + layerSize + ">\n  " + data + "\n </layer>\n</map>\n";
}

// ru_maxrss is the process's peak resident size, in kilobytes on Linux. Because a peak never
// drops, the difference between two readings measures growth in between.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class TMXMapInfoTest : public ::testing::Test {
protected:
    // A fresh FileUtils rooted at the temporary directory makes the bare names passed to create
    // resolve to files written by root.write.
    void SetUp() override {
        FileUtils::setDelegate(new FileUtils());
        FileUtils::getInstance()->setDefaultResourceRootPath(root.path());
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    testing_support::TempDir root;
};

TEST_F(TMXMapInfoTest, ALayerInflatingPastItsTilesIsRefusedWithoutTakingTheMemory) {
    // 48 bytes of tiles, and a stream that inflates to 384 MB.
    const std::string bomb = engine::base64Encode(packedZeros(384));
    root.write("bomb.tmx", mapWithLayer("", "<data encoding=\"base64\" compression=\"zlib\">" + bomb + "</data>"));
    testing_support::LogCapture log;
    // The baseline is read after the payload is built, so only the parse counts. The 64 * 1024 kB
    // limit is 64 MB, far below 384 MB.
    const long before = peakKilobytes();
    TMXMapInfo* info = TMXMapInfo::create("bomb.tmx");
    const long grown = peakKilobytes() - before;
    EXPECT_EQ(info, nullptr);
    EXPECT_TRUE(log.contains("cannot decompress the tiles of layer \"ground\" (zlib)"));
    EXPECT_LT(grown, 64 * 1024) << "the peak memory grew by " << grown << " kB while the map was read";
}

TEST_F(TMXMapInfoTest, ALayerSizeNoMapCanHaveIsRefused) {
    const std::string csv = "<data encoding=\"csv\">1,1,1,1,1,1,1,1,1,1,1,1</data>";
    for (const char* size : {"width=\"-4\"", "height=\"nan\"", "width=\"1e30\"", "width=\"2000000\" height=\"3\""}) {
        SCOPED_TRACE(size);
        root.write("odd.tmx", mapWithLayer(size, csv));
        testing_support::LogCapture log;
        EXPECT_EQ(TMXMapInfo::create("odd.tmx"), nullptr);
        EXPECT_TRUE(log.contains("layer \"ground\" has an impossible size"));
    }
    // The same CSV data with a matching 4 by 3 size parses, so each refusal above comes from the
    // size alone.
    root.write("fine.tmx", mapWithLayer("width=\"4\" height=\"3\"", csv));
    EXPECT_NE(TMXMapInfo::create("fine.tmx"), nullptr);
}

}  // namespace
