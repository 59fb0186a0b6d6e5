#pragma once
// The legacy object array. It holds one reference to each element; the
// removal operations take a flag that says whether that reference is
// released (true) or handed to the caller (false).
#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class __Array : public Ref {
public:
    /// What getIndexOfObject returns for an object the array does not hold.
    static const ssize_t kInvalidIndex = -1;

    ~__Array() override;

    // Every create returns an autoreleased array.
    static __Array* create();
    static __Array* createWithObject(Ref* object);
    static __Array* createWithArray(__Array* other);
    static __Array* createWithCapacity(ssize_t capacity);
    /// The array of a property-list file: strings become __String, numbers
    /// __String of their text, nested arrays __Array and dictionaries
    /// __Dictionary. Null when the file is missing or is not an array.
    static __Array* createWithContentsOfFile(const std::string& fileName);

    ssize_t count() const { return static_cast<ssize_t>(_data.size()); }
    ssize_t capacity() const { return static_cast<ssize_t>(_data.capacity()); }
    ssize_t getIndexOfObject(Ref* object) const;
    /// Null for an index out of range (as are getLastObject and
    /// getRandomObject of an empty array).
    Ref* getObjectAtIndex(ssize_t index) const;
    Ref* getLastObject() const;
    Ref* getRandomObject() const;
    bool containsObject(Ref* object) const { return getIndexOfObject(object) != kInvalidIndex; }
    bool isEqualToArray(__Array* other) const;

    void addObject(Ref* object);
    void addObjectsFromArray(__Array* other);
    /// Appends when index equals count; ignores an index beyond that.
    void insertObject(Ref* object, ssize_t index);

    // With releaseObj false the array's reference passes to the caller.
    void removeLastObject(bool releaseObj = true);
    void removeObject(Ref* object, bool releaseObj = true);
    void removeObjectAtIndex(ssize_t index, bool releaseObj = true);
    void removeObjectsInArray(__Array* other);
    void removeAllObjects();
    /// Removes by moving the last element into the gap (order not kept).
    void fastRemoveObject(Ref* object);
    void fastRemoveObjectAtIndex(ssize_t index);

    void exchangeObject(Ref* object1, Ref* object2);
    void exchangeObjectAtIndex(ssize_t index1, ssize_t index2);
    void replaceObjectAtIndex(ssize_t index, Ref* object, bool releaseObj = true);
    void reverseObjects();
    void reduceMemoryFootprint();

    std::vector<Ref*>::const_iterator begin() const { return _data.begin(); }
    std::vector<Ref*>::const_iterator end() const { return _data.end(); }

private:
    std::vector<Ref*> _data;
};

}  // namespace engine
