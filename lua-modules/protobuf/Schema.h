#pragma once
// The message and enum types that one environment knows, read from
// serialized FileDescriptorSet data (what `protoc -o` writes).
//
// Rules of the runtime-typed coder, which are not those of libprotobuf's own
// descriptor pool: every file is read with proto2 semantics (proto3 files
// included), a repeated scalar counts as packed only with an explicit
// [packed=true], a file name already registered is skipped silently, a message
// defined twice gets its fields merged, an enum defined twice keeps its first
// definition, an extension becomes a field of the extended message named by
// its scope-qualified name, and type names resolve on first use (types are
// only ever added, so a resolved name stays valid).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace google::protobuf {
class DescriptorProto;
class EnumDescriptorProto;
class FieldDescriptorProto;
class FileDescriptorProto;
} // namespace google::protobuf

namespace protobuf_c {

/// Field types as numbered in descriptor.proto.
enum FieldType : int {
    kTypeDouble = 1,
    kTypeFloat = 2,
    kTypeInt64 = 3,
    kTypeUint64 = 4,
    kTypeInt32 = 5,
    kTypeFixed64 = 6,
    kTypeFixed32 = 7,
    kTypeBool = 8,
    kTypeString = 9,
    kTypeGroup = 10,
    kTypeMessage = 11,
    kTypeBytes = 12,
    kTypeUint32 = 13,
    kTypeEnum = 14,
    kTypeSfixed32 = 15,
    kTypeSfixed64 = 16,
    kTypeSint32 = 17,
    kTypeSint64 = 18,
};

enum Label : int { kLabelOptional = 1, kLabelRequired = 2, kLabelRepeated = 3 };

/// The type codes scripts see (what `_env_type` returns).
enum TypeCode : int {
    kCodeNone = 0,
    kCodeInt = 1,
    kCodeReal = 2,
    kCodeBool = 3,
    kCodeEnum = 4,
    kCodeString = 5,
    kCodeMessage = 6,
    kCodeFixed64 = 7,
    kCodeFixed32 = 8,
    kCodeBytes = 9,
    kCodeInt64 = 10,
    kCodeUint = 11,
    kCodeRepeated = 128,
};

struct EnumValue {
    std::string name;
    int32_t number = 0;
};

struct EnumType {
    std::string fullName;
    std::vector<EnumValue> values; // declaration order
    const EnumValue* byName(std::string_view name) const;
    const EnumValue* byNumber(int32_t number) const;
};

struct MessageType;

/// A declared default, parsed for the field's type.
struct DefaultValue {
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    bool b = false;
    std::string s;
};

struct Field {
    std::string name;
    int32_t number = 0;
    int label = kLabelOptional;
    int declaredType = 0; // 0 when only a type name is given
    bool packed = false;
    std::string scope;    // where a relative type name is looked up
    std::string typeName; // as declared, possibly with a leading dot
    bool hasDefault = false;
    std::string defaultText;
    DefaultValue defaults;

    bool repeated() const { return label == kLabelRepeated; }
    // Filled by Schema::resolve.
    mutable bool resolved = false;
    mutable int type = 0;
    mutable const MessageType* message = nullptr;
    mutable const EnumType* enumeration = nullptr;
};

struct MessageType {
    std::string fullName;
    std::vector<std::unique_ptr<Field>> fields; // declaration order
    std::unordered_map<std::string, const Field*> byName;
    std::unordered_map<int32_t, const Field*> byNumber;
    const Field* field(std::string_view name) const;
    const Field* fieldByNumber(int32_t number) const;
};

enum class RegisterResult { kOk, kUnreadable, kEmpty, kBadFile, kMissingDependency };

class Schema {
public:
    Schema();

    /// Registers a serialized FileDescriptorSet. Files registered before a
    /// failure stay registered.
    RegisterResult registerSet(std::string_view bytes);

    const MessageType* message(std::string_view fullName) const;
    const EnumType* enumeration(std::string_view fullName) const;

    /// The field's type after name resolution (a type name without a declared
    /// type becomes message or enum); sets field.message / field.enumeration.
    int typeOf(const Field& field) const;
    TypeCode codeOf(const Field& field) const;
    /// Full name of a message or enum field's type (resolved, or as declared).
    std::string typeNameOf(const Field& field) const;
    /// The enum value an absent field reads as: the declared default, else
    /// the first value declared; nullptr when the enum is unknown or empty.
    const EnumValue* enumDefault(const Field& field) const;

private:
    struct PendingExtension {
        std::string scope;
        std::string extendee;
        std::unique_ptr<Field> field;
    };

    void addFile(const google::protobuf::FileDescriptorProto& file);
    void addMessage(const google::protobuf::DescriptorProto& message, const std::string& scope);
    void addEnum(const google::protobuf::EnumDescriptorProto& enumeration, const std::string& scope);
    void addExtension(const google::protobuf::FieldDescriptorProto& extension, const std::string& scope);
    void applyPendingExtensions();
    const MessageType* lookupMessage(const std::string& scope, const std::string& name) const;
    void resolve(const Field& field) const;

    std::map<std::string, std::unique_ptr<MessageType>, std::less<>> _messages;
    std::map<std::string, std::unique_ptr<EnumType>, std::less<>> _enums;
    std::set<std::string> _files;
    std::vector<PendingExtension> _pendingExtensions;
};

/// Adds `field` to `type` unless a field of that name or number is there.
bool addField(MessageType& type, std::unique_ptr<Field> field);

} // namespace protobuf_c
