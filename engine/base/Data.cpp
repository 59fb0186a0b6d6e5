/*
 * Owns one malloc'd buffer and its size. Copies allocate their own buffer, moves hand the pointer
 * over and leave the source null with size zero, and only clear frees.
 */
#include "engine/base/Data.h"

#include <cstdlib>
#include <cstring>

namespace engine {

const Data Data::Null;

Data::Data(const Data& other) { copy(other._bytes, other._size); }

Data::Data(Data&& other) noexcept : _bytes(other._bytes), _size(other._size) {
    other._bytes = nullptr;
    other._size = 0;
}

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        _bytes = other._bytes;
        _size = other._size;
        other._bytes = nullptr;
        other._size = 0;
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, ssize_t size) {
    unsigned char* fresh = nullptr;
    // The new buffer is filled before clear frees the old one, so copying from this object's own
    // bytes works. A failed malloc leaves the object null.
    if (bytes && size > 0) {
        fresh = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
        if (!fresh) size = 0;
        else std::memcpy(fresh, bytes, static_cast<size_t>(size));
    }
    clear();
    _bytes = fresh;
    _size = fresh ? size : 0;
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
    // Clearing first would free the very buffer being kept, so only the size changes.
    if (bytes == _bytes) {
        _size = bytes ? size : 0;
        return;
    }
    clear();
    _bytes = bytes;
    _size = bytes ? size : 0;
}

void Data::clear() {
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

}  // namespace engine
