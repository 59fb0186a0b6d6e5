/*
 * Checks engine::Ref reference counting, the autorelease pool and the script-engine notice sent
 * when a Ref with a script id is destroyed. Probe increments a caller-owned counter in its
 * destructor, so a test sees exactly which release deleted an object. RecordingScriptEngine stubs
 * every protocol call except removeScriptObjectByObject, which records the _ID it receives. The
 * pool tests use PoolManager's current pool and clear it themselves.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/ScriptSupport.h"

namespace {

class Probe : public engine::Ref {
public:
    // The counter must outlive the probe, since the destructor writes to it.
    explicit Probe(int* destroyed) : _destroyed(destroyed) {}
    ~Probe() override { ++*_destroyed; }

private:
    int* _destroyed;
};

// Only removeScriptObjectByObject has an effect, which is to push the object's _ID into the
// caller's vector. The other calls return fixed values.
class RecordingScriptEngine : public engine::ScriptEngineProtocol {
public:
    explicit RecordingScriptEngine(std::vector<unsigned>* removed) : _removed(removed) {}
    void removeScriptObjectByObject(engine::Ref* object) override { _removed->push_back(object->_ID); }
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int sendEvent(engine::ScriptEvent*) override { return 0; }
    bool handleAssert(const char*) override { return false; }
    bool parseConfig(ConfigType, const std::string&) override { return false; }

private:
    std::vector<unsigned>* _removed;
};

// A new Ref starts at count 1, owned by its creator. Each release lowers the count, and reaching 0
// deletes the object.
TEST(Ref, CountsReferencesAndDeletesAtZero) {
    int destroyed = 0;
    auto* p = new Probe(&destroyed);
    EXPECT_EQ(p->getReferenceCount(), 1u);
    p->retain();
    EXPECT_EQ(p->getReferenceCount(), 2u);
    p->release();
    EXPECT_EQ(destroyed, 0);
    p->release();
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref, IdsAreUniqueAndNonZero) {
    int destroyed = 0;
    auto* a = new Probe(&destroyed);
    auto* b = new Probe(&destroyed);
    EXPECT_NE(a->_ID, 0u);
    EXPECT_NE(a->_ID, b->_ID);
    // A fresh object has _luaID 0. The last test shows that objects with 0 are destroyed without a
    // script-engine notice.
    EXPECT_EQ(a->_luaID, 0);
    a->release();
    b->release();
}

// The original is retained to count 2. The copy still gets a fresh _ID, a zero _luaID and count 1,
// and assignment does not carry the count over. The original's _luaID is zeroed before it is
// released, so its destruction sends no script notice. Three releases then delete both objects.
TEST(Ref, ACopyIsANewObject) {
    int destroyed = 0;
    auto* original = new Probe(&destroyed);
    original->retain();
    original->_luaID = static_cast<int>(original->_ID);
    auto* copy = new Probe(*original);
    EXPECT_NE(copy->_ID, original->_ID);  // ids key the script side's object tables
    EXPECT_EQ(copy->_luaID, 0);
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    *copy = *original;
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    copy->release();
    original->_luaID = 0;
    original->release();
    original->release();
    EXPECT_EQ(destroyed, 2);
}

// After retain the count is 2, and the two autorelease calls put two entries in the pool. clear()
// releases once per entry, which brings the count to 0, so the probe is deleted and no longer
// listed.
TEST(AutoreleasePool, DrainReleasesOncePerAdd) {
    int destroyed = 0;
    auto* p = new Probe(&destroyed);
    p->retain();
    p->autorelease();
    p->autorelease();
    auto* pool = engine::PoolManager::getInstance()->getCurrentPool();
    EXPECT_TRUE(pool->contains(p));
    pool->clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(pool->contains(p));
}

// An object whose destructor autoreleases another one: the newcomer must wait
// for the next drain instead of being released by the drain under way.
class Chain : public engine::Ref {
public:
    // The Chain does not own _next. Its destructor only autoreleases it, handing one release of
    // _next to the pool.
    Chain(int* destroyed, engine::Ref* next) : _destroyed(destroyed), _next(next) {}
    ~Chain() override {
        ++*_destroyed;
        if (_next) _next->autorelease();
    }

private:
    int* _destroyed;
    engine::Ref* _next;
};

// The first clear deletes the Chain, and its destructor adds second to the pool in the middle of
// the drain. second keeps its count of 1 until the next clear releases it.
TEST(AutoreleasePool, ObjectsAddedWhileDrainingWaitForTheNextDrain) {
    int destroyed = 0;
    auto* second = new Probe(&destroyed);
    (new Chain(&destroyed, second))->autorelease();
    auto* pool = engine::PoolManager::getInstance()->getCurrentPool();
    pool->clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(pool->contains(second));
    pool->clear();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(pool->size(), 0u);
}

// seenId is saved before release, because the release deletes seen. The engine is removed before
// the checks so later tests run without it. Only seen has a nonzero _luaID, so only its id is
// recorded, while both probes are destroyed.
TEST(Ref, DestroyingAnObjectWithLuaIdReachesTheScriptEngine) {
    std::vector<unsigned> removed;
    engine::ScriptEngineManager::getInstance()->setScriptEngine(new RecordingScriptEngine(&removed));
    int destroyed = 0;
    auto* seen = new Probe(&destroyed);
    auto* unseen = new Probe(&destroyed);
    unsigned seenId = seen->_ID;
    seen->_luaID = static_cast<int>(seen->_ID);
    seen->release();
    unseen->release();
    engine::ScriptEngineManager::getInstance()->removeScriptEngine();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], seenId);
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
