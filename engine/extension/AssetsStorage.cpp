/*
 * Helpers for the update's files on disk: isSafeRelativePath decides which manifest and archive
 * names may be joined to the storage folder, storageFolder resolves and creates that folder,
 * fileMd5 gives the checksum manifests compare, unzipInto unpacks an archive after checking every
 * entry name, and readText and writeText move whole text files. Writes go to a ".writing" file
 * that is renamed over the target only when complete.
 */
#include "engine/extension/AssetsStorage.h"

#include <openssl/evp.h>
#include <unzip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/files/FileUtils.h"

namespace engine {
namespace extension {
namespace assets {

namespace fs = std::filesystem;

// Rejects an empty name, an absolute one, backslashes and embedded NUL bytes before looking at
// components.
bool isSafeRelativePath(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    // Walks the slash-separated components, including an empty last one after a trailing slash;
    // only a component that is exactly .. fails, so a/../b is refused but a/..b passes.
    size_t begin = 0;
    while (begin <= name.size()) {
        size_t end = name.find('/', begin);
        if (end == std::string::npos) end = name.size();
        if (name.compare(begin, end - begin, "..") == 0) return false;
        begin = end + 1;
    }
    return true;
}

std::string storageFolder(const std::string& storagePath) {
    std::string folder = storagePath;
    // A relative or empty path goes below the writable path; a trailing slash is added so callers
    // can append names.
    if (folder.empty() || folder[0] != '/') folder = FileUtils::getInstance()->getWritablePath() + folder;
    if (folder.back() != '/') folder += '/';
    std::error_code ignored;
    // Errors are ignored here; the caller checks that the folder exists.
    fs::create_directories(folder, ignored);
    return folder;
}

std::string fileMd5(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Any failure to open, hash or read returns an empty string.
    if (!in) return std::string();
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) return std::string();
    std::vector<char> chunk(64 * 1024);
    // The final short read sets failbit but gcount still holds its bytes, which are hashed before
    // the loop ends; bad() then tells a read error from end of file.
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (in.gcount() > 0) EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    // Lower-case hex, two characters per digest byte.
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

namespace {

// The names of an archive's entries, or false (with the reason) when it
// cannot be read. A name that does not fit the buffer (no path can be that
// long) comes back from the library unterminated, and refuses the archive.
bool entryNames(unzFile zip, const std::string& zipPath, std::vector<std::string>* names, std::string* error) {
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[4096];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
            *error = "not a readable zip archive: " + zipPath;
            return false;
        }
        if (info.size_filename >= sizeof(name)) {
            *error = "the archive names an entry with a name longer than " + std::to_string(sizeof(name) - 1) +
                     " bytes: " + zipPath;
            return false;
        }
        // The length comes from the entry info, not from a terminator.
        names->push_back(std::string(name, info.size_filename));
    }
    return true;
}

// Writes the current entry to `path`; false when it is damaged (its
// checksum fails) or cannot be written.
bool extractCurrent(unzFile zip, const std::string& path) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    // Writing under a temporary name means a damaged entry never replaces the target or leaves a
    // partial file there.
    const std::string temporary = path + ".writing";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    std::vector<char> chunk(64 * 1024);
    int got = 0;
    while ((got = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
        out.write(chunk.data(), got);
    // A negative got is a read error; closing the entry reports a failed CRC.
    bool ok = got == 0 && unzCloseCurrentFile(zip) == UNZ_OK && out.flush();
    out.close();
    std::error_code ec;
    if (ok) fs::rename(temporary, path, ec);
    if (!ok || ec) fs::remove(temporary, ec);
    return ok && !ec;
}

}  // namespace

bool unzipInto(const std::string& zipPath, const std::string& folder, std::string* error) {
    std::unique_ptr<void, int (*)(unzFile)> zip(unzOpen64(zipPath.c_str()), unzClose);
    std::vector<std::string> names;
    if (!zip) {
        *error = "not a readable zip archive: " + zipPath;
        return false;
    }
    if (!entryNames(zip.get(), zipPath, &names, error)) return false;
    // Every name is checked before anything is written, so a refused archive leaves the folder
    // untouched.
    for (const std::string& name : names) {
        if (isSafeRelativePath(name)) continue;
        *error = "the archive names a file outside its folder: " + name;
        return false;
    }
    std::error_code ec;
    // The second pass walks entries in the same order as names, so the current entry matches each
    // name.
    int at = unzGoToFirstFile(zip.get());
    for (const std::string& name : names) {
        const std::string path = folder + name;
        if (at != UNZ_OK) {
            *error = "cannot read " + zipPath;
            return false;
        }
        // Names ending in a slash are folder entries.
        if (name.back() == '/') {
            fs::create_directories(path, ec);
        } else {
            fs::create_directories(fs::path(path).parent_path(), ec);
            if (!extractCurrent(zip.get(), path)) {
                *error = "cannot unpack " + name + " from " + zipPath;
                return false;
            }
        }
        at = unzGoToNextFile(zip.get());
    }
    return true;
}

std::string readText(const std::string& path) {
    // Reads the whole file byte for byte, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeText(const std::string& path, const std::string& text) {
    // Written to a temporary file and renamed over the target, so the old contents stay whole when
    // writing fails.
    const std::string temporary = path + ".writing";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) std::remove(temporary.c_str());
    return !ec;
}

}  // namespace assets
}  // namespace extension
}  // namespace engine
