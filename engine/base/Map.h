/*
 * Map wraps an unordered_map from keys to object pointers and holds one reference per stored
 * value. Insert retains; replacing, erasing, clearing and destruction release. Copies retain every
 * value again, and moves hand the values over untouched. V must be a pointer with retain and
 * release.
 */
#pragma once
// A hash map whose values are engine objects; it holds one reference to each value.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

template <class K, class V>
class Map {
public:
    using iterator = typename std::unordered_map<K, V>::iterator;
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() = default;
    Map(const Map& other) : _data(other._data) {
        // The copied pointers are shared with the source, so each gets its own retain.
        for (auto& kv : _data) kv.second->retain();
    }
    Map(Map&& other) noexcept : _data(std::move(other._data)) {}
    ~Map() { clear(); }
    Map& operator=(const Map& other) {
        if (this != &other) {
            // Copy-and-swap: the temporary retains the new values and, on leaving scope, releases
            // the ones this map held.
            Map copy(other);
            _data.swap(copy._data);
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept {
        if (this != &other) {
            // Releases the current values before taking the moved ones, so they are not kept
            // forever.
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(_data.size());
        for (auto& kv : _data) out.push_back(kv.first);
        return out;
    }
    /// Null when absent.
    V at(const K& key) const {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    iterator find(const K& key) { return _data.find(key); }
    const_iterator find(const K& key) const { return _data.find(key); }

    /// Replaces (and releases) an earlier value under the same key.
    void insert(const K& key, V object) {
        // Skipping null keeps release from ever being called on a null value.
        if (!object) return;
        // Retaining before the old value is released keeps an object alive when it is inserted
        // again under its own key.
        object->retain();
        auto it = _data.find(key);
        if (it != _data.end()) {
            V old = it->second;
            it->second = object;
            old->release();
        } else {
            _data.emplace(key, object);
        }
    }
    size_t erase(const K& key) {
        auto it = _data.find(key);
        if (it == _data.end()) return 0;
        V old = it->second;
        _data.erase(it);
        old->release();
        return 1;
    }
    iterator erase(const_iterator position) {
        // The value is read before erase invalidates the position.
        V old = position->second;
        iterator next = _data.erase(position);
        old->release();
        return next;
    }
    void clear() {
        std::unordered_map<K, V> old;
        // The map is already empty when the releases run.
        old.swap(_data);
        for (auto& kv : old) kv.second->release();
    }

private:
    std::unordered_map<K, V> _data;
};

}  // namespace engine
