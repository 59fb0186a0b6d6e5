#pragma once
// A small tagged value that native code builds (often away from the Lua
// state) and hands to the Lua stack to push later: numbers, booleans, byte
// strings, string-keyed dictionaries, arrays and engine objects, nested freely.
#include <map>
#include <string>
#include <vector>

namespace engine {
class Ref;
}

class LuaBoxedValue;
/// Keys iterate in byte-wise ascending order.
using LuaBoxedValueDict = std::map<std::string, LuaBoxedValue>;
using LuaBoxedValueArray = std::vector<LuaBoxedValue>;

enum class LuaBoxedValueKind : int { Int = 0, Float = 1, Boolean = 2, String = 3, Dict = 4, Array = 5, Object = 6 };

/// Owns its string, dictionary or array (deep) and holds one reference on its
/// object; copies are deep and retain the object again. Booleans and arrays
/// have no maker: set `kind` and the value word (`value.boolValue`,
/// `value.arrayValue` = new LuaBoxedValueArray, which the value then owns).
class LuaBoxedValue {
public:
    union Word {
        int intValue;
        float floatValue;
        bool boolValue;
        std::string* stringValue;
        LuaBoxedValueDict* dictValue;
        LuaBoxedValueArray* arrayValue;
        engine::Ref* objectValue;
    };

    LuaBoxedValue();
    LuaBoxedValue(const LuaBoxedValue& other);
    LuaBoxedValue& operator=(const LuaBoxedValue& other);
    ~LuaBoxedValue();

    static LuaBoxedValue intValue(int value);
    static LuaBoxedValue floatValue(float value);
    static LuaBoxedValue stringValue(const std::string& value);
    /// Text up to its first zero byte; null gives the empty string.
    static LuaBoxedValue stringValue(const char* value);
    /// Exactly `length` bytes (zero bytes kept), pushed with that length.
    /// Null (or a negative length) gives the empty string.
    static LuaBoxedValue stringValue(const char* value, int length);
    static LuaBoxedValue dictValue(const LuaBoxedValueDict& dict);
    /// Retains the object.
    static LuaBoxedValue objectValue(engine::Ref* object, const char* typeName);

    /// Copies value, kind and length from `other`, deep.
    void copy(const LuaBoxedValue& other);

    Word value;
    LuaBoxedValueKind kind;
    /// Script type name of an Object value; null for other kinds.
    std::string* typeName;
    /// For a String: the byte count to push; 0 pushes the text up to its first zero byte.
    int byteLength;

private:
    void release();
};
