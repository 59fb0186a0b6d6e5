#pragma once
// Everything "protobuf.c" owns in one Lua state: environments with their
// readers, writers and patterns, the handles scripts hold for them, and the
// byte ranges that pointer arguments may address.
//
// Scripts hold raw pointers (light userdata) to these objects, and a pointer
// is only ever used after it is found among the live handles of its kind, so
// a stale, foreign or made-up pointer raises a Lua error instead of being
// followed. The same holds for data passed as pointer and length: it must lie
// inside a buffer this module handed out and still keeps. Whatever scripts
// never freed is freed when the Lua state closes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lua-modules/protobuf/Pattern.h"
#include "lua-modules/protobuf/Reader.h"
#include "lua-modules/protobuf/Schema.h"
#include "lua-modules/protobuf/Writer.h"

namespace protobuf_c {

struct Env {
    Schema schema;
    std::string lastError;
    std::unordered_map<Reader*, std::unique_ptr<Reader>> readers; // top-level readers
    std::unordered_map<Writer*, std::unique_ptr<Writer>> writers; // top-level writers
    std::unordered_map<Pattern*, std::unique_ptr<Pattern>> patterns;
    std::unordered_map<const MessageType*, std::unique_ptr<Reader>> emptyReaders;
};

enum class HandleKind { kEnv, kReader, kWriter, kPattern };

class ModuleState {
public:
    ModuleState() = default;
    ~ModuleState();
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;

    /// Marks a call of a module function. An environment destroyed during a
    /// call (a collector run, or a script callback) is freed when the
    /// outermost call ends, so no call loses the objects it is using.
    class CallScope {
    public:
        explicit CallScope(ModuleState& state) : _state(state) { ++_state._activeCalls; }
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        ModuleState& _state;
    };

    Env* newEnv();
    void destroyEnv(Env* env);

    /// The live object behind a handle of the given kind, or nullptr.
    Env* findEnv(const void* handle) const;
    Reader* findReader(const void* handle, Env** owner = nullptr) const;
    Writer* findWriter(const void* handle, Env** owner = nullptr) const;
    Pattern* findPattern(const void* handle, Env** owner = nullptr) const;

    Reader* adoptReader(Env& env, std::unique_ptr<Reader> reader);
    /// The shared always-empty reader of a type.
    Reader* emptyReader(Env& env, const MessageType& type);
    /// Frees a top-level reader with its sub-readers; other readers are freed
    /// with their top-level reader, so this ignores them.
    void deleteReader(Reader* reader);

    Writer* adoptWriter(Env& env, std::unique_ptr<Writer> writer);
    void registerSubWriter(Env& env, Writer* sub);
    /// Frees a top-level writer with its sub-writers and buffers (ignores
    /// sub-writers, as deleteReader does).
    void deleteWriter(Writer* writer);
    /// Serializes a writer into a buffer that lives as long as the writer.
    const std::string& writerBuffer(Env& env, Writer& writer);

    Pattern* adoptPattern(Env& env, std::unique_ptr<Pattern> pattern);
    void deletePattern(Pattern* pattern);

    /// Byte ranges that may be passed back as pointer and length.
    void addRegion(const void* begin, size_t size);
    void removeRegion(const void* begin, size_t size);
    bool isReadable(const void* begin, size_t size) const;

private:
    struct Handle {
        HandleKind kind;
        Env* env;
        bool topLevel;
    };

    void forgetHandle(const void* handle) { _handles.erase(handle); }
    void* find(const void* handle, HandleKind kind, Env** owner) const;
    void forgetWriterTree(Writer& writer);

    void destroyNow(Env* env);

    int _activeCalls = 0;
    std::vector<Env*> _doomed;
    std::unordered_map<const void*, Handle> _handles;
    std::unordered_map<Env*, std::unique_ptr<Env>> _envs;
    std::multimap<uintptr_t, size_t> _regions; // begin -> size
    size_t _largestRegion = 0;
};

} // namespace protobuf_c
