#pragma once
// An owned byte buffer (binary-safe; zero bytes are data).
#include <cstddef>
#include <sys/types.h>

namespace engine {

class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }
    bool isNull() const { return _bytes == nullptr || _size <= 0; }

    /// Copies `size` bytes.
    void copy(const unsigned char* bytes, ssize_t size);
    /// Takes a buffer allocated with malloc; it is freed with free.
    void fastSet(unsigned char* bytes, ssize_t size);
    void clear();

private:
    unsigned char* _bytes = nullptr;
    ssize_t _size = 0;
};

}  // namespace engine
