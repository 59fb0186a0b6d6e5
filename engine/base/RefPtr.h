#pragma once
// A pointer that holds a retain on its engine object. Widgets keep their
// inner nodes (images, labels, containers) in these: the nodes are also
// children, and a script may take its children away (removeAllChildren), so
// a plain pointer could outlive what it points at.
namespace engine {

/// Points `slot` at `object`, holding the new one and letting the old one go
/// (the new one is held first, so that pointing at the same one again is safe).
template <class T>
void retainInto(T*& slot, T* object) {
    if (object) object->retain();
    if (slot) slot->release();
    slot = object;
}

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) { reset(object); }  // NOLINT: stands in for T*
    RefPtr(const RefPtr& other) { reset(other._object); }
    ~RefPtr() { reset(); }

    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) {
        reset(other._object);
        return *this;
    }

    void reset(T* object = nullptr) { retainInto(_object, object); }

    T* get() const { return _object; }
    operator T*() const { return _object; }  // NOLINT: reads as T*
    T* operator->() const { return _object; }

private:
    T* _object = nullptr;
};

}  // namespace engine
