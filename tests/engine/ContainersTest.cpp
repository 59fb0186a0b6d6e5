/*
 * Exercises the engine's reference-counted containers and legacy value types by watching reference
 * counts step by step. An Item made with new starts at one reference, and each container slot
 * holding it adds one. Each Item also steps a caller-owned counter, so a test can end by releasing
 * its own references, clearing the current autorelease pool that holds everything from create(),
 * and checking that no Item is left alive. The LegacyArray fixture rebuilds a three-item array for
 * every test and does that final check in TearDown. The file also covers legacy string conversions
 * and reading an array from a property-list file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/LegacyTypes.h"
#include "engine/base/Map.h"
#include "engine/base/Vector.h"
#include "engine/files/FileUtils.h"
#include "support/TempDir.h"

namespace {

using engine::__Array;
using engine::__Dictionary;
using engine::__String;
using engine::Ref;

// A Ref that adds one to *alive when built and subtracts one when destroyed. With a null pointer
// it counts nothing, which is how the on-stack strangers stay out of the tally.
class Item : public Ref {
public:
    explicit Item(int* alive = nullptr) : _alive(alive) {
        if (_alive) ++*_alive;
    }
    ~Item() override {
        if (_alive) --*_alive;
    }

private:
    // Not owned. The counter must outlive every Item that points at it.
    int* _alive;
};

// Objects from create() are held by the current autorelease pool. Clearing it releases them now,
// so they are gone before alive is checked.
void drainPool() { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }

// A capacity is a hint: a huge one (a script's 2^31) reserves no gigabytes
// and takes no time; the array still grows as objects come.
TEST(LegacyArrayCapacity, HugeCapacityIsOnlyAHint) {
    // The half-second bound fails if the capacity is actually reserved or filled slot by slot.
    const auto start = std::chrono::steady_clock::now();
    // The shift is done on a 1 already widened to ssize_t, so 2^31 is formed without overflowing
    // int.
    engine::__Array* array = engine::__Array::createWithCapacity(static_cast<ssize_t>(1) << 31);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
    array->addObject(engine::__Bool::create(true));
    EXPECT_EQ(array->count(), 1);
    // Frees both the array and the __Bool, both of which came from create().
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Counts for a: 1 from new, 2 in v, 3 once copied, 2 after erasing it from the copy, and 3 after
// reassigning the copy. After replace, a is 2 again, because only the copy still holds it.
TEST(Vector, HoldsOneReferencePerElement) {
    int alive = 0;
    auto* a = new Item(&alive);
    auto* b = new Item(&alive);
    {
        engine::Vector<Item*> v;
        v.pushBack(a);
        v.pushBack(b);
        v.pushBack(nullptr);  // ignored
        EXPECT_EQ(v.size(), 2);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // Copy construction retains every element a second time.
        engine::Vector<Item*> copy = v;
        EXPECT_EQ(a->getReferenceCount(), 3u);
        copy.eraseObject(a);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        copy = v;  // assignment releases the old contents and retains the new
        EXPECT_EQ(a->getReferenceCount(), 3u);
        EXPECT_EQ(b->getReferenceCount(), 3u);
        // replace releases the element that was at index 0 and retains b in its place.
        v.replace(0, b);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        EXPECT_EQ(v.getIndex(a), -1);
    }
    // Both vectors have been destroyed and have released their elements, leaving only the
    // references from new.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    a->release();
    b->release();
    EXPECT_EQ(alive, 0);
}

TEST(Map, ReplacingAValueReleasesTheOldOne) {
    int alive = 0;
    auto* a = new Item(&alive);
    auto* b = new Item(&alive);
    {
        engine::Map<std::string, Item*> m;
        m.insert("k", a);
        // A second insert under the same key replaces the value and releases a. So a is back to 1
        // and b is at 2.
        m.insert("k", b);
        EXPECT_EQ(a->getReferenceCount(), 1u);
        EXPECT_EQ(b->getReferenceCount(), 2u);
        EXPECT_EQ(m.at("k"), b);
        // Looking up a missing key gives nullptr and adds nothing.
        EXPECT_EQ(m.at("missing"), nullptr);
        engine::Map<std::string, Item*> copy = m;
        EXPECT_EQ(b->getReferenceCount(), 3u);
        // erase returns how many entries it removed, here one.
        EXPECT_EQ(copy.erase("k"), 1u);
        EXPECT_EQ(b->getReferenceCount(), 2u);
    }
    EXPECT_EQ(b->getReferenceCount(), 1u);
    a->release();
    b->release();
    EXPECT_EQ(alive, 0);
}

// After SetUp, each item has 2 references: one from new and one from the array. The array is
// retained past its pool reference, so a pool clear in the middle of a test cannot free it.
class LegacyArray : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto*& item : items) item = new Item(&alive);
        array = __Array::create();
        array->retain();
        for (auto* item : items) array->addObject(item);
    }
    void TearDown() override {
        array->release();
        for (auto* item : items) item->release();
        // The release above only undid the retain in SetUp. Clearing the pool drops the array's
        // last reference, which also releases the items' array references before alive is checked.
        drainPool();
        EXPECT_EQ(alive, 0);
    }
    // A copy of the element pointers in order, so the contents can be compared with EXPECT_EQ.
    std::vector<Ref*> contents() const { return std::vector<Ref*>(array->begin(), array->end()); }

    int alive = 0;
    Item* items[3] = {};
    __Array* array = nullptr;
};

TEST_F(LegacyArray, ReadersAndMissingObjects) {
    EXPECT_EQ(array->count(), 3);
    EXPECT_EQ(array->getIndexOfObject(items[1]), 1);
    Item stranger;
    // Scripts see the missing index as an unsigned 32-bit number.
    EXPECT_EQ(static_cast<uint32_t>(array->getIndexOfObject(&stranger)), 4294967295u);
    // Indexes past either end give nullptr rather than reading outside the array.
    EXPECT_EQ(array->getObjectAtIndex(3), nullptr);
    EXPECT_EQ(array->getObjectAtIndex(-1), nullptr);
    EXPECT_EQ(array->getLastObject(), items[2]);
    // Whatever the random pick is, it must be one of the array's own elements. An empty array
    // gives nullptr.
    EXPECT_TRUE(array->containsObject(array->getRandomObject()));
    EXPECT_EQ(__Array::create()->getRandomObject(), nullptr);
    EXPECT_TRUE(array->isEqualToArray(__Array::createWithArray(array)));
}

// Each case resets the array to items 0, 1, 2 and applies one operation. It then checks the
// resulting order and every item's reference count.
TEST_F(LegacyArray, ReorderingOperations) {
    using Op = void (*)(__Array*, Item**);
    struct Case {
        const char* name;
        Op op;
        std::vector<int> expected;  // indices into items
    } cases[] = {
        {"insert at end", [](__Array* a, Item** i) { a->insertObject(i[0], 3); }, {0, 1, 2, 0}},
        {"insert beyond end is ignored", [](__Array* a, Item** i) { a->insertObject(i[0], 4); }, {0, 1, 2}},
        {"exchange objects", [](__Array* a, Item** i) { a->exchangeObject(i[0], i[2]); }, {2, 1, 0}},
        {"exchange with a stranger is ignored",
         [](__Array* a, Item** i) {
             // Uncounted, and destroyed when the lambda returns. The array never retains it
             // because the exchange does nothing.
             Item stranger;
             a->exchangeObject(i[0], &stranger);
         },
         {0, 1, 2}},
        {"reverse", [](__Array* a, Item**) { a->reverseObjects(); }, {2, 1, 0}},
        {"fast remove moves the last into the gap", [](__Array* a, Item**) { a->fastRemoveObjectAtIndex(0); },
         {2, 1}},
        {"remove objects of itself", [](__Array* a, Item**) { a->removeObjectsInArray(a); }, {}},
        {"add objects of itself", [](__Array* a, Item**) { a->addObjectsFromArray(a); }, {0, 1, 2, 0, 1, 2}},
        {"replace", [](__Array* a, Item** i) { a->replaceObjectAtIndex(1, i[0]); }, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the array releases every slot, so refilling it gives each item exactly one
        // array reference again.
        array->removeAllObjects();
        for (auto* item : items) array->addObject(item);
        c.op(array, items);
        std::vector<Ref*> expected;
        for (int i : c.expected) expected.push_back(items[i]);
        EXPECT_EQ(contents(), expected);
        // Every element holds exactly one reference of the array.
        for (int i = 0; i < 3; ++i) {
            // Expected reference count is 1 from new plus the times the item appears. For "add
            // objects of itself", item 0 appears twice, so 1 + 2 = 3. For "remove objects of
            // itself", every item is back to 1.
            size_t held = static_cast<size_t>(std::count(expected.begin(), expected.end(), items[i]));
            EXPECT_EQ(items[i]->getReferenceCount(), 1u + held) << "item " << i;
        }
    }
}

TEST_F(LegacyArray, ReleaseFlagHandsTheReferenceToTheCaller) {
    // With false, the array drops the slot without releasing. The count stays at 2 until the
    // caller releases it.
    array->removeObject(items[0], false);
    EXPECT_EQ(items[0]->getReferenceCount(), 2u);  // the caller now owns the array's reference
    items[0]->release();
    // With true, the array releases item 1 as it removes it, leaving only the reference from new.
    array->removeObjectAtIndex(0, true);
    EXPECT_EQ(items[1]->getReferenceCount(), 1u);
    array->removeLastObject(false);
    EXPECT_EQ(items[2]->getReferenceCount(), 2u);
    items[2]->release();
    EXPECT_EQ(array->count(), 0);
    array->removeLastObject();  // empty: nothing happens
}

// dict comes from new and is released by hand. The __Bool is autoreleased and waits for the pool
// clear. After first's own reference is dropped, the dictionary is first's only holder.
TEST(LegacyDictionary, ReplacesAndReleases) {
    int alive = 0;
    auto* dict = new __Dictionary();
    dict->setObject(engine::__Bool::create(true), "touchEnabled");
    auto* first = new Item(&alive);
    dict->setObject(first, "k");
    first->release();
    dict->setObject(new Item(&alive), "k");  // the dictionary's reference plus ours
    EXPECT_EQ(alive, 1);                      // the first item went with its replacement
    // Drops the reference from new, leaving the dictionary as the only holder. Releasing dict then
    // destroys this item.
    static_cast<Item*>(dict->objectForKey("k"))->release();
    // The two keys are "touchEnabled" and "k". Replacing "k" did not add a key.
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_EQ(dict->objectForKey("missing"), nullptr);
    dict->release();
    drainPool();
    EXPECT_EQ(alive, 0);
}

TEST(LegacyString, ValuesAndEquality) {
    __String* s = __String::create("12.5");
    // The number values read "12.5" the way a C conversion would: truncated to 12 for the
    // integers, and kept as 12.5 for the double.
    EXPECT_EQ(s->intValue(), 12);
    EXPECT_EQ(s->uintValue(), 12u);
    EXPECT_DOUBLE_EQ(s->doubleValue(), 12.5);
    EXPECT_TRUE(s->boolValue());
    EXPECT_FALSE(__String::create("false")->boolValue());
    EXPECT_FALSE(__String::create("0")->boolValue());
    EXPECT_FALSE(__String::create("")->boolValue());
    EXPECT_EQ(s->compare("12.5"), 0);
    // compare goes character by character, so "12.5" sorts before "2" because '1' comes before
    // '2'.
    EXPECT_LT(s->compare("2"), 0);
    EXPECT_TRUE(s->isEqual(__String::create("12.5")));
    EXPECT_FALSE(s->isEqual(engine::__Bool::create(true)));

    // createWithData keeps all three bytes, so length is 3. getCString ends at the zero byte and
    // reads only "a". Null data gives no string at all.
    const unsigned char bytes[] = {'a', 0, 'b'};
    __String* withZero = __String::createWithData(bytes, 3);
    EXPECT_EQ(withZero->length(), 3);
    EXPECT_STREQ(withZero->getCString(), "a");
    EXPECT_EQ(__String::createWithData(nullptr, 3), nullptr);
    drainPool();
}

// Every scalar element (string, integer, real, true) comes back as a __String holding its text,
// with the &amp; entity decoded and the XML comment skipped. A nested array becomes an __Array and
// a dict becomes a __Dictionary.
TEST(LegacyArrayFile, ReadsAPropertyListFile) {
    testing_support::TempDir dir;
    std::string path = dir.write("list.plist",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x\">\n"
                                 "<plist version=\"1.0\"><array>\n"
                                 "  <string>a &amp; b</string><!-- a comment -->\n"
                                 "  <integer>7</integer><real>1.5</real><true/>\n"
                                 "  <array><string>inner</string></array>\n"
                                 "  <dict><key>k</key><string>v</string></dict>\n"
                                 "</array></plist>\n");
    std::string notArray = dir.write("dict.plist", "<plist><dict><key>k</key><string>v</string></dict></plist>");
    std::string broken = dir.write("broken.plist", "<plist><array><string>never closed</array></plist>");

    __Array* a = __Array::createWithContentsOfFile(path);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->count(), 6);
    const char* texts[] = {"a & b", "7", "1.5", "true"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(dynamic_cast<__String*>(a->getObjectAtIndex(i))->getCString(), texts[i]);
    auto* inner = dynamic_cast<__Array*>(a->getObjectAtIndex(4));
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(dynamic_cast<__String*>(inner->getObjectAtIndex(0))->getCString(), "inner");
    auto* dict = dynamic_cast<__Dictionary*>(a->getObjectAtIndex(5));
    ASSERT_NE(dict, nullptr);
    EXPECT_STREQ(dynamic_cast<__String*>(dict->objectForKey("k"))->getCString(), "v");

    // A root that is a dict, an element left unclosed, and a file that does not exist all give
    // nullptr rather than a partial array.
    EXPECT_EQ(__Array::createWithContentsOfFile(notArray), nullptr);
    EXPECT_EQ(__Array::createWithContentsOfFile(broken), nullptr);
    EXPECT_EQ(__Array::createWithContentsOfFile(dir.file("missing.plist")), nullptr);
    drainPool();
}

}  // namespace
