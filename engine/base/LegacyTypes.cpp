/*
 * Each create allocates with new and autoreleases through one helper; the rest converts or
 * compares a __String's stored bytes.
 */
#include "engine/base/LegacyTypes.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/files/FileUtils.h"

namespace engine {

namespace {
template <class T, class... Args>
T* autoreleased(Args&&... args) {
    T* obj = new T(std::forward<Args>(args)...);
    obj->autorelease();
    return obj;
}
}  // namespace

__String* __String::create(const std::string& s) { return autoreleased<__String>(s); }

__String* __String::createWithData(const unsigned char* bytes, ssize_t length) {
    if (!bytes || length < 0) return nullptr;
    return autoreleased<__String>(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
}

__String* __String::createWithContentsOfFile(const std::string& path) {
    std::string contents;
    // Asks for the contents with mode "rb"; any status other than OK gives null.
    if (FileUtils::getInstance()->getContents(path, &contents, "rb") != FileUtils::Status::OK) return nullptr;
    return autoreleased<__String>(contents);
}

// atoi and atof read a leading number and give 0 when there is none, so "abc" is 0 and "12px" is
// 12. uintValue casts atoi's int, so "-1" becomes the largest unsigned int.
int __String::intValue() const { return std::atoi(_string.c_str()); }
unsigned int __String::uintValue() const { return static_cast<unsigned int>(std::atoi(_string.c_str())); }
float __String::floatValue() const { return static_cast<float>(std::atof(_string.c_str())); }
double __String::doubleValue() const { return std::atof(_string.c_str()); }

bool __String::boolValue() const {
    // Only these three exact texts are false; "FALSE", " 0" and "0.0" are true.
    return !(_string.empty() || _string == "0" || _string == "false");
}

// A null argument compares as an empty text. getCString ends at the first zero byte, so bytes
// after one are not compared.
int __String::compare(const char* s) const { return std::strcmp(getCString(), s ? s : ""); }

bool __String::isEqual(const Ref* object) const {
    const __String* other = dynamic_cast<const __String*>(object);
    return other && other->_string == _string;
}

__Bool* __Bool::create(bool v) { return autoreleased<__Bool>(v); }
__Integer* __Integer::create(int v) { return autoreleased<__Integer>(v); }
__Double* __Double::create(double v) { return autoreleased<__Double>(v); }

}  // namespace engine
