/*
 * Maps string keys to Ref pointers, retaining each stored object and releasing it on replacement,
 * removal, clearing or destruction.
 */
#include "engine/base/Dictionary.h"

namespace engine {

__Dictionary::~__Dictionary() { removeAllObjects(); }

__Dictionary* __Dictionary::create() {
    auto* d = new __Dictionary();
    d->autorelease();
    return d;
}

void __Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) return;
    // Retaining before the old value is released keeps an object alive when it is stored again
    // under the key that already holds it.
    object->retain();
    auto it = _data.find(key);
    if (it == _data.end()) {
        _data.emplace(key, object);
        return;
    }
    Ref* old = it->second;
    it->second = object;
    old->release();
}

Ref* __Dictionary::objectForKey(const std::string& key) const {
    auto it = _data.find(key);
    return it == _data.end() ? nullptr : it->second;
}

void __Dictionary::removeObjectForKey(const std::string& key) {
    auto it = _data.find(key);
    if (it == _data.end()) return;
    Ref* old = it->second;
    _data.erase(it);
    old->release();
}

void __Dictionary::removeAllObjects() {
    std::unordered_map<std::string, Ref*> old;
    // The map is emptied before any release runs, so during those calls it holds no pointer to a
    // value being released.
    old.swap(_data);
    for (auto& kv : old) kv.second->release();
}

std::vector<std::string> __Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_data.size());
    for (auto& kv : _data) keys.push_back(kv.first);
    return keys;
}

}  // namespace engine
