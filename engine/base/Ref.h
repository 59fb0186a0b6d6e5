#pragma once
// Reference-counted base of every engine object handed to the engine or to scripts.
#include <cstdint>

namespace engine {

class Ref {
public:
    void retain();
    void release();
    /// Puts the object into the current autorelease pool: one release when the pool drains.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    virtual ~Ref();

    /// Unique per object for the life of the process; never 0.
    unsigned int _ID;
    /// 0 until the object is first pushed to Lua, then equal to _ID.
    int _luaID;

protected:
    Ref();
    /// A copy is a new object: its own id, one reference, not yet seen by Lua.
    Ref(const Ref&);
    /// Identity and reference count stay with the object.
    Ref& operator=(const Ref&) { return *this; }

private:
    unsigned int _referenceCount;
};

}  // namespace engine
