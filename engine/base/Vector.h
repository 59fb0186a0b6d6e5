/*
 * Wraps a std::vector of pointers to reference-counted objects, calling retain when a pointer
 * enters and release when it leaves, so the container holds one count per slot. Copies retain
 * every element again, moves hand the counts over without touching them, and the destructor
 * releases all of them. pushBack, insert and replace refuse null pointers.
 */
#pragma once
// A vector of engine objects that holds one reference to each element.
#include <algorithm>
#include <cstddef>
#include <sys/types.h>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

template <class T>
class Vector {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Vector() = default;
    explicit Vector(ssize_t capacity) { reserve(capacity); }
    // Each slot gets one more retain, so an element stored twice is retained twice.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) {}
    ~Vector() { clear(); }

    Vector& operator=(const Vector& other) {
        if (this != &other) {
            // Copy then swap: the copy retains the new elements first, and the old ones are
            // released when copy goes out of scope, so assigning a vector that shares elements
            // never drops a count to zero midway.
            Vector copy(other);
            swapData(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    void reserve(ssize_t n) { _data.reserve(static_cast<size_t>(n)); }
    ssize_t capacity() const { return static_cast<ssize_t>(_data.capacity()); }
    ssize_t size() const { return static_cast<ssize_t>(_data.size()); }
    bool empty() const { return _data.empty(); }

    T at(ssize_t index) const { return _data.at(static_cast<size_t>(index)); }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    /// -1 when absent.
    ssize_t getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        // Matching is by pointer equality through std::find, and the first match wins.
        return it == _data.end() ? -1 : it - _data.begin();
    }
    bool contains(T object) const { return getIndex(object) != -1; }

    void pushBack(T object) {
        if (!object) return;
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector& other) {
        for (T obj : other) pushBack(obj);
    }
    void insert(ssize_t index, T object) {
        if (!object || index < 0 || index > size()) return;
        _data.insert(_data.begin() + index, object);
        object->retain();
    }
    void popBack() {
        if (_data.empty()) return;
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    /// Removes the first (or every) occurrence.
    void eraseObject(T object, bool removeAll = false) {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                // erase returns the next position, so when removeAll is set the loop keeps walking
                // after a removal without skipping an element.
                it = _data.erase(it);
                object->release();
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    iterator erase(iterator position) {
        T obj = *position;
        iterator next = _data.erase(position);
        obj->release();
        return next;
    }
    iterator erase(ssize_t index) { return erase(_data.begin() + index); }
    void replace(ssize_t index, T object) {
        if (!object || index < 0 || index >= size()) return;
        // Retain comes before release: when object is already the element at index, releasing
        // first could free it before it is stored again.
        object->retain();
        T old = _data[static_cast<size_t>(index)];
        _data[static_cast<size_t>(index)] = object;
        old->release();
    }
    void clear() {
        // The elements are moved out before any release, so code run by a release that reads this
        // vector already finds it empty.
        std::vector<T> old;
        old.swap(_data);
        for (T obj : old) obj->release();
    }

private:
    void retainAll() {
        for (T obj : _data) obj->retain();
    }
    void swapData(Vector& other) { _data.swap(other._data); }

    std::vector<T> _data;
};

}  // namespace engine
