/*
 * Wraps the minizip write calls. `writeZip` creates a new archive at `path`, adds each entry in
 * order as deflated or stored, and closes the archive with an optional comment. Any failing step
 * throws `std::runtime_error`.
 */
#pragma once
// Writes zip archives for the extraction tests, entry names exactly as given.
#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace extand_test {

// A name ending in "/" with empty content makes a folder entry. With `deflate` set to false, the
// bytes are stored as they are.
struct ZipEntry {
    std::string name;
    std::string content;
    bool deflate = true;
};

inline void writeZip(const std::string& path, const std::vector<ZipEntry>& entries, const char* comment = nullptr) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) throw std::runtime_error("cannot create " + path);
    for (const auto& entry : entries) {
        // The zeroed info gives every entry the same empty date and attributes.
        zip_fileinfo info = {};
        // Method 0 stores the entry, and compression level 0 goes with it.
        const int method = entry.deflate ? Z_DEFLATED : 0;
        if (zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                entry.deflate ? Z_DEFAULT_COMPRESSION : 0) != ZIP_OK ||
            zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            // The archive is closed before the throw, so its file handle is not left open.
            zipClose(zip, nullptr);
            throw std::runtime_error("cannot write entry " + entry.name);
        }
    }
    // A null comment writes an archive without one.
    if (zipClose(zip, comment) != ZIP_OK) throw std::runtime_error("cannot close " + path);
}

}  // namespace extand_test
