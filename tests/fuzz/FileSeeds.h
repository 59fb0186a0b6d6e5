#pragma once
// The file fuzzer's seeds: small valid files of every format the engine
// decodes, made when the fuzzer starts (by the engine's and Debian's
// libraries: libpng, libjpeg, libsndfile, minizip), written here as text,
// or taken from the bundled sample tree. Each format names the files that
// must lie beside a case unchanged (a skeleton's atlas and page, a tile
// map's tile set image) and the loader in files.lua that reads it through
// the script API.
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

enum class Checksums { None, Png, Ogg };

struct FileFormat {
    std::string name;       // the loader's name in files.lua
    std::string fileName;   // the name the case's file gets (companions name it)
    bool text = false;      // numbers and brackets mutate as text too
    Checksums checksums = Checksums::None;  // mended after a mutation, mostly
    std::vector<std::string> seeds;
    std::vector<std::pair<std::string, std::string>> companions;
};

/// Every format with its seeds. `sampleDir` is the bundled sample tree's
/// res/ folder; `scratch` a folder for the tools that write files.
std::vector<FileFormat> makeFileFormats(const std::string& sampleDir, const std::string& scratch);

}  // namespace fuzz
