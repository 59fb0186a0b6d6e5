// Descriptor sets are read with libprotobuf's generated FileDescriptorSet
// class (it bounds nesting and checks the wire format for us); the types are
// then kept in tables of our own, because the coder's registry rules differ
// from those of libprotobuf's descriptor pool (see Schema.h).
#include "lua-modules/protobuf/Schema.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace protobuf_c {

namespace gp = google::protobuf;

namespace {

// An empty scope means the top level, so join("", "Foo") is "Foo" and join("pkg", "Foo") is
// "pkg.Foo".
std::string join(const std::string& scope, const std::string& name)
{
    return scope.empty() ? name : scope + "." + name;
}

// Drops the last dotted component: "a.b.C" gives "a.b". A name with no dot gives the empty
// top-level scope, where the lookup loops stop.
std::string parentScope(const std::string& scope)
{
    const size_t dot = scope.rfind('.');
    return dot == std::string::npos ? std::string() : scope.substr(0, dot);
}

// The descriptor.proto that every environment knows, so that descriptor
// messages can themselves be decoded. Registered under the file name
// "descriptor".
const std::string& builtinDescriptorSet()
{
    // Built once, on first use, from the compiled-in descriptor.proto. Its dependency list is
    // cleared so registerSet can register it when no other file is present.
    static const std::string bytes = [] {
        gp::FileDescriptorSet set;
        gp::FileDescriptorProto* file = set.add_file();
        gp::FileDescriptorProto::descriptor()->file()->CopyTo(file);
        file->set_name("descriptor");
        file->clear_dependency();
        return set.SerializeAsString();
    }();
    return bytes;
}

// Fills both the signed and unsigned members for integer types: the default "-1" sets i to -1 and
// u to 2^64-1. Base 0 reads "0x10" as 16 and "010" as 8. Text that does not parse leaves 0.
void parseDefault(Field& field)
{
    const char* text = field.defaultText.c_str();
    DefaultValue& d = field.defaults;
    switch (field.declaredType) {
    case kTypeDouble:
    case kTypeFloat:
        d.d = std::strtod(text, nullptr);
        break;
    case kTypeInt32:
    case kTypeSint32:
    case kTypeSfixed32:
    case kTypeInt64:
    case kTypeSint64:
    case kTypeSfixed64:
        errno = 0;
        d.i = std::strtoll(text, nullptr, 0);
        d.u = static_cast<uint64_t>(d.i);
        break;
    case kTypeUint32:
    case kTypeUint64:
    case kTypeFixed32:
    case kTypeFixed64:
        d.u = std::strtoull(text, nullptr, 0);
        d.i = static_cast<int64_t>(d.u);
        break;
    case kTypeBool:
        // Only the exact text "true" gives true; any other text gives false.
        d.b = field.defaultText == "true";
        d.i = d.u = d.b ? 1 : 0;
        break;
    case kTypeString:
        d.s = field.defaultText;
        break;
    default: // bytes defaults are not used: an absent bytes field reads as ""
        break;
    }
}

std::unique_ptr<Field> makeField(const gp::FieldDescriptorProto& proto, const std::string& scope)
{
    auto field = std::make_unique<Field>();
    field->name = proto.name();
    field->number = proto.number();
    // A missing label counts as optional. A missing type becomes 0, which resolve later turns into
    // message or enum from the type name.
    field->label = proto.has_label() ? static_cast<int>(proto.label()) : kLabelOptional;
    field->declaredType = proto.has_type() ? static_cast<int>(proto.type()) : 0;
    field->scope = scope;
    field->typeName = proto.type_name();
    field->hasDefault = proto.has_default_value();
    field->defaultText = proto.default_value();
    // A type of 0 counts as not packable, because it may resolve to a message.
    const bool packable = field->declaredType != 0 && field->declaredType != kTypeString &&
                          field->declaredType != kTypeBytes && field->declaredType != kTypeMessage &&
                          field->declaredType != kTypeGroup;
    field->packed = field->repeated() && packable && proto.options().packed();
    parseDefault(*field);
    return field;
}

} // namespace

const EnumValue* EnumType::byName(std::string_view name) const
{
    // Linear search where the first match wins. If several values share a number, byNumber returns
    // the one declared first.
    for (const EnumValue& v : values)
        if (v.name == name)
            return &v;
    return nullptr;
}

const EnumValue* EnumType::byNumber(int32_t number) const
{
    for (const EnumValue& v : values)
        if (v.number == number)
            return &v;
    return nullptr;
}

const Field* MessageType::field(std::string_view name) const
{
    // byName is keyed by std::string without heterogeneous lookup, so a temporary string is built
    // for each call.
    auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second;
}

const Field* MessageType::fieldByNumber(int32_t number) const
{
    auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : it->second;
}

bool addField(MessageType& type, std::unique_ptr<Field> field)
{
    // The first field with a given name or number wins. A rejected field is destroyed with its
    // unique_ptr. The callers here ignore the result, so a duplicate is dropped silently.
    if (type.byName.count(field->name) || type.byNumber.count(field->number))
        return false;
    type.byName[field->name] = field.get();
    type.byNumber[field->number] = field.get();
    type.fields.push_back(std::move(field));
    return true;
}

Schema::Schema()
{
    // Every Schema starts with descriptor.proto registered; the result of that registration is not
    // checked.
    registerSet(builtinDescriptorSet());
}

RegisterResult Schema::registerSet(std::string_view bytes)
{
    gp::FileDescriptorSet set;
    // Partial: the option messages may leave required fields unset, and
    // options other than `packed` are not used.
    if (bytes.size() > static_cast<size_t>(INT32_MAX) ||
        !set.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size())))
        return RegisterResult::kUnreadable;
    if (set.file_size() == 0)
        return RegisterResult::kEmpty;

    std::vector<const gp::FileDescriptorProto*> waiting;
    std::set<std::string> names;
    for (const gp::FileDescriptorProto& file : set.file()) {
        // An unnamed file fails the whole set before anything from it is registered, because this
        // loop runs before any addFile call.
        if (file.name().empty())
            return RegisterResult::kBadFile;
        // Files already registered and repeats within this set are skipped, not treated as errors.
        // A set that only repeats known files returns kOk.
        if (_files.count(file.name()) || !names.insert(file.name()).second)
            continue;
        waiting.push_back(&file);
    }
    // Files may come in any order: register those whose dependencies are
    // known, until none is left or none can be registered.
    while (!waiting.empty()) {
        size_t kept = 0;
        for (const gp::FileDescriptorProto* file : waiting) {
            bool ready = true;
            for (const std::string& dependency : file->dependency())
                ready = ready && _files.count(dependency);
            if (ready)
                addFile(*file);
            else
                waiting[kept++] = file;
        }
        if (kept == waiting.size())
            return RegisterResult::kMissingDependency;
        waiting.resize(kept);
    }
    return RegisterResult::kOk;
}

void Schema::addFile(const gp::FileDescriptorProto& file)
{
    _files.insert(file.name());
    const std::string& package = file.package();
    for (const gp::DescriptorProto& message : file.message_type())
        addMessage(message, package);
    for (const gp::EnumDescriptorProto& enumeration : file.enum_type())
        addEnum(enumeration, package);
    for (const gp::FieldDescriptorProto& extension : file.extension())
        addExtension(extension, package);
    // Runs after each file, so an extension whose target message arrives in a later file waits in
    // the list until then.
    applyPendingExtensions();
}

void Schema::addMessage(const gp::DescriptorProto& proto, const std::string& scope)
{
    const std::string fullName = join(scope, proto.name());
    // operator[] creates the entry on first sight. A second definition of the message reuses it,
    // so its fields are merged in through addField.
    std::unique_ptr<MessageType>& type = _messages[fullName];
    if (!type) {
        type = std::make_unique<MessageType>();
        type->fullName = fullName;
    }
    for (const gp::FieldDescriptorProto& field : proto.field())
        addField(*type, makeField(field, fullName));
    for (const gp::DescriptorProto& nested : proto.nested_type())
        addMessage(nested, fullName);
    for (const gp::EnumDescriptorProto& enumeration : proto.enum_type())
        addEnum(enumeration, fullName);
    for (const gp::FieldDescriptorProto& extension : proto.extension())
        addExtension(extension, fullName);
}

void Schema::addEnum(const gp::EnumDescriptorProto& proto, const std::string& scope)
{
    const std::string fullName = join(scope, proto.name());
    // An enum defined a second time is ignored, so the first definition stays.
    if (_enums.count(fullName))
        return;
    auto type = std::make_unique<EnumType>();
    type->fullName = fullName;
    for (const gp::EnumValueDescriptorProto& value : proto.value())
        type->values.push_back({value.name(), value.number()});
    _enums[fullName] = std::move(type);
}

void Schema::addExtension(const gp::FieldDescriptorProto& proto, const std::string& scope)
{
    auto field = makeField(proto, scope);
    // The extension takes its scope-qualified name: "bar" declared in package "pkg" becomes field
    // "pkg.bar", which keeps it apart from the extended message's own field names.
    field->name = join(scope, proto.name());
    // The extension is held back, because the extended message may not be registered yet.
    _pendingExtensions.push_back({scope, proto.extendee(), std::move(field)});
}

void Schema::applyPendingExtensions()
{
    size_t kept = 0;
    for (PendingExtension& pending : _pendingExtensions) {
        // The extendee name is resolved relative to the scope where the extension was declared.
        const MessageType* target = lookupMessage(pending.scope, pending.extendee);
        if (target)
            addField(*const_cast<MessageType*>(target), std::move(pending.field));
        else
            _pendingExtensions[kept++] = std::move(pending);
    }
    // Extensions that still have no target are compacted to the front and stay pending for later
    // registrations.
    _pendingExtensions.resize(kept);
}

const MessageType* Schema::message(std::string_view fullName) const
{
    auto it = _messages.find(fullName);
    return it == _messages.end() ? nullptr : it->second.get();
}

const EnumType* Schema::enumeration(std::string_view fullName) const
{
    auto it = _enums.find(fullName);
    return it == _enums.end() ? nullptr : it->second.get();
}

const MessageType* Schema::lookupMessage(const std::string& scope, const std::string& name) const
{
    // A leading dot marks a fully qualified name, which is looked up as is with no scope search.
    if (!name.empty() && name[0] == '.')
        return message(std::string_view(name).substr(1));
    // Searches from the innermost scope outward: "Bar" looked up from scope "a.b" tries "a.b.Bar",
    // then "a.Bar", then "Bar".
    for (std::string s = scope;; s = parentScope(s)) {
        if (const MessageType* found = message(join(s, name)))
            return found;
        if (s.empty())
            return nullptr;
    }
}

void Schema::resolve(const Field& field) const
{
    // Results are cached in the field's mutable members so a const Field can be filled in. A name
    // that found nothing leaves resolved false and is retried on the next call.
    if (field.resolved)
        return;
    field.type = field.declaredType;
    // Scalar fields and fields with no type name need no lookup.
    if (field.typeName.empty() || (field.type != 0 && field.type != kTypeMessage && field.type != kTypeEnum &&
                                   field.type != kTypeGroup)) {
        field.resolved = true;
        return;
    }
    const std::string& name = field.typeName;
    auto tryScope = [&](const std::string& candidate) {
        // A declared enum skips the message lookup, and a declared message or group skips the enum
        // lookup. A type of 0 tries message first, so a message and an enum with the same full
        // name resolve to the message.
        if (field.type != kTypeEnum) {
            if (const MessageType* m = message(candidate)) {
                field.message = m;
                if (field.type == 0)
                    field.type = kTypeMessage;
                return true;
            }
        }
        if (field.type != kTypeMessage && field.type != kTypeGroup) {
            if (const EnumType* e = enumeration(candidate)) {
                field.enumeration = e;
                field.type = kTypeEnum;
                return true;
            }
        }
        return false;
    };
    // name[0] is safe here because an empty typeName already returned above.
    if (name[0] == '.') {
        field.resolved = tryScope(name.substr(1));
        return;
    }
    for (std::string s = field.scope;; s = parentScope(s)) {
        if (tryScope(join(s, name))) {
            field.resolved = true;
            return;
        }
        if (s.empty())
            return;
    }
}

int Schema::typeOf(const Field& field) const
{
    resolve(field);
    return field.type;
}

TypeCode Schema::codeOf(const Field& field) const
{
    int code = kCodeNone;
    switch (typeOf(field)) {
    case kTypeInt32:
    case kTypeSint32:
        code = kCodeInt;
        break;
    case kTypeDouble:
    case kTypeFloat:
        code = kCodeReal;
        break;
    case kTypeBool:
        code = kCodeBool;
        break;
    case kTypeEnum:
        code = kCodeEnum;
        break;
    case kTypeString:
        code = kCodeString;
        break;
    case kTypeMessage:
        code = kCodeMessage;
        break;
    case kTypeFixed64:
    case kTypeSfixed64:
        code = kCodeFixed64;
        break;
    case kTypeFixed32:
    case kTypeSfixed32:
        code = kCodeFixed32;
        break;
    case kTypeBytes:
        code = kCodeBytes;
        break;
    case kTypeInt64:
    case kTypeSint64:
        code = kCodeInt64;
        break;
    case kTypeUint32:
    case kTypeUint64:
        code = kCodeUint;
        break;
    default: // groups, and type names that resolve to nothing
        return kCodeNone;
    }
    // A repeated sint32 field gives kCodeInt | kCodeRepeated, which is 129. Groups and unresolved
    // types return kCodeNone earlier, even when repeated.
    return static_cast<TypeCode>(field.repeated() ? code | kCodeRepeated : code);
}

std::string Schema::typeNameOf(const Field& field) const
{
    resolve(field);
    if (field.message)
        return field.message->fullName;
    if (field.enumeration)
        return field.enumeration->fullName;
    // For an unresolved type, the name is returned as declared, minus any leading dot.
    return !field.typeName.empty() && field.typeName[0] == '.' ? field.typeName.substr(1) : field.typeName;
}

const EnumValue* Schema::enumDefault(const Field& field) const
{
    resolve(field);
    if (!field.enumeration || field.enumeration->values.empty())
        return nullptr;
    // The declared default is matched by value name. A name with no match falls through to the
    // first declared value.
    if (field.hasDefault)
        if (const EnumValue* v = field.enumeration->byName(field.defaultText))
            return v;
    return &field.enumeration->values.front();
}

} // namespace protobuf_c
