/*
 * Owns every environment and, through them, the readers, writers and patterns that scripts address
 * by raw pointer. _handles maps each pointer handed out to its kind, its owning environment and
 * whether it is top-level. Lookups therefore reject pointers of the wrong kind or pointers already
 * freed, and deletes act only on top-level objects, whose sub-objects go with them. Buffers made
 * by writerBuffer stay in _regions until their writer is deleted, so isReadable accepts
 * pointer-and-length data only inside them. While any CallScope is open, destroyEnv queues the
 * environment in _doomed instead of freeing it.
 */
#include "lua-modules/protobuf/ModuleState.h"

#include <vector>

namespace protobuf_c {

ModuleState::~ModuleState()
{
    // Each destroyNow call erases the environment from _envs, so the loop ends once all
    // environments are gone.
    while (!_envs.empty())
        destroyNow(_envs.begin()->first);
}

ModuleState::CallScope::~CallScope()
{
    // Only the outermost scope frees queued environments; nested scopes just decrement the count.
    if (--_state._activeCalls > 0)
        return;
    std::vector<Env*> doomed;
    // Swapping empties _doomed before anything is freed, so the list is not changed while it is
    // iterated. An environment queued twice is skipped the second time, because destroyNow no
    // longer finds it.
    doomed.swap(_state._doomed);
    for (Env* env : doomed)
        _state.destroyNow(env);
}

Env* ModuleState::newEnv()
{
    auto env = std::make_unique<Env>();
    Env* raw = env.get();
    _envs[raw] = std::move(env);
    // The environment is its own owner, so the handle sweep in destroyNow removes this handle too.
    _handles[raw] = {HandleKind::kEnv, raw, true};
    return raw;
}

void ModuleState::destroyEnv(Env* env)
{
    if (_activeCalls > 0)
        _doomed.push_back(env);
    else
        destroyNow(env);
}

void ModuleState::destroyNow(Env* env)
{
    auto it = _envs.find(env);
    if (it == _envs.end())
        return;
    // Writers go through deleteWriter so that their buffer regions leave _regions. Readers and
    // patterns are freed together with the Env, and the sweep below drops their handles.
    while (!env->writers.empty())
        deleteWriter(env->writers.begin()->first);
    for (auto handle = _handles.begin(); handle != _handles.end();) {
        if (handle->second.env == env)
            handle = _handles.erase(handle);
        else
            ++handle;
    }
    _envs.erase(it);
}

void* ModuleState::find(const void* handle, HandleKind kind, Env** owner) const
{
    auto it = _handles.find(handle);
    if (it == _handles.end() || it->second.kind != kind)
        return nullptr;
    if (owner)
        *owner = it->second.env;
    // The handle is the object's own address; the cast drops const only because keys are stored as
    // const void*.
    return const_cast<void*>(handle);
}

Env* ModuleState::findEnv(const void* handle) const
{
    return static_cast<Env*>(find(handle, HandleKind::kEnv, nullptr));
}

Reader* ModuleState::findReader(const void* handle, Env** owner) const
{
    return static_cast<Reader*>(find(handle, HandleKind::kReader, owner));
}

Writer* ModuleState::findWriter(const void* handle, Env** owner) const
{
    return static_cast<Writer*>(find(handle, HandleKind::kWriter, owner));
}

Pattern* ModuleState::findPattern(const void* handle, Env** owner) const
{
    return static_cast<Pattern*>(find(handle, HandleKind::kPattern, owner));
}

Reader* ModuleState::adoptReader(Env& env, std::unique_ptr<Reader> reader)
{
    Reader* raw = reader.get();
    std::vector<Reader*> below;
    raw->collectDescendants(below);
    // Sub-readers are registered as non-top-level, so scripts can look them up but deleteReader
    // ignores them; they are freed with this reader.
    _handles[raw] = {HandleKind::kReader, &env, true};
    for (Reader* sub : below)
        _handles[sub] = {HandleKind::kReader, &env, false};
    env.readers[raw] = std::move(reader);
    return raw;
}

Reader* ModuleState::emptyReader(Env& env, const MessageType& type)
{
    // Each environment keeps one shared empty reader per message type, made on first request and
    // kept until the environment goes.
    std::unique_ptr<Reader>& shared = env.emptyReaders[&type];
    if (!shared) {
        shared = Reader::empty(type);
        _handles[shared.get()] = {HandleKind::kReader, &env, false};
    }
    return shared.get();
}

void ModuleState::deleteReader(Reader* reader)
{
    auto handle = _handles.find(reader);
    if (handle == _handles.end() || !handle->second.topLevel)
        return;
    Env* env = handle->second.env;
    std::vector<Reader*> below;
    reader->collectDescendants(below);
    // Handles are forgotten before the erase below frees the reader, and its sub-readers with it.
    for (Reader* sub : below)
        forgetHandle(sub);
    forgetHandle(reader);
    env->readers.erase(reader);
}

Writer* ModuleState::adoptWriter(Env& env, std::unique_ptr<Writer> writer)
{
    Writer* raw = writer.get();
    _handles[raw] = {HandleKind::kWriter, &env, true};
    env.writers[raw] = std::move(writer);
    return raw;
}

void ModuleState::registerSubWriter(Env& env, Writer* sub)
{
    _handles[sub] = {HandleKind::kWriter, &env, false};
}

void ModuleState::forgetWriterTree(Writer& writer)
{
    for (const auto& buffer : writer.buffers())
        removeRegion(buffer->data(), buffer->size());
    forgetHandle(&writer);
}

void ModuleState::deleteWriter(Writer* writer)
{
    auto handle = _handles.find(writer);
    if (handle == _handles.end() || !handle->second.topLevel)
        return;
    Env* env = handle->second.env;
    std::vector<Writer*> below;
    writer->collectDescendants(below);
    for (Writer* sub : below)
        forgetWriterTree(*sub);
    forgetWriterTree(*writer);
    env->writers.erase(writer);
}

const std::string& ModuleState::writerBuffer(Env& env, Writer& writer)
{
    std::string bytes = writer.serialize();
    auto& buffers = writer.buffers();
    // The same bytes again keep the same buffer, so earlier pointers stay good.
    if (!buffers.empty() && *buffers.back() == bytes)
        return *buffers.back();
    // Each serialization that differs from the last adds a new buffer and keeps the older ones, so
    // every pointer handed out stays readable until the writer is deleted.
    buffers.push_back(std::make_unique<std::string>(std::move(bytes)));
    addRegion(buffers.back()->data(), buffers.back()->size());
    return *buffers.back();
}

Pattern* ModuleState::adoptPattern(Env& env, std::unique_ptr<Pattern> pattern)
{
    Pattern* raw = pattern.get();
    _handles[raw] = {HandleKind::kPattern, &env, true};
    env.patterns[raw] = std::move(pattern);
    return raw;
}

void ModuleState::deletePattern(Pattern* pattern)
{
    auto handle = _handles.find(pattern);
    if (handle == _handles.end() || handle->second.kind != HandleKind::kPattern)
        return;
    Env* env = handle->second.env;
    forgetHandle(pattern);
    env->patterns.erase(pattern);
}

void ModuleState::addRegion(const void* begin, size_t size)
{
    _regions.emplace(reinterpret_cast<uintptr_t>(begin), size);
    // _largestRegion never shrinks when regions are removed, which only widens the backward scan
    // in isReadable.
    if (size > _largestRegion)
        _largestRegion = size;
}

void ModuleState::removeRegion(const void* begin, size_t size)
{
    auto range = _regions.equal_range(reinterpret_cast<uintptr_t>(begin));
    // Only one entry with this begin and size is erased.
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == size) {
            _regions.erase(it);
            return;
        }
}

bool ModuleState::isReadable(const void* begin, size_t size) const
{
    const auto start = reinterpret_cast<uintptr_t>(begin);
    // Rejects a range whose end would wrap past the top of the address space.
    if (size > UINTPTR_MAX - start)
        return false;
    // Regions that could hold the range begin at most _largestRegion bytes
    // before it.
    auto it = _regions.upper_bound(start);
    // Example: with regions at 1000 (size 50) and 1100 (size 10), the largest is 50. A 20-byte
    // range at 1020 starts the scan at the entry for 1100 and steps back to 1000. Since 1020 -
    // 1000 = 20 is within 50 and 1040 <= 1050, the range is accepted.
    while (it != _regions.begin()) {
        --it;
        if (start - it->first > _largestRegion)
            break;
        if (start + size <= it->first + it->second)
            return true;
    }
    return false;
}

} // namespace protobuf_c
