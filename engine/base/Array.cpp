/*
 * Implements the legacy reference-counted array over a vector of Ref pointers, plus a small XML
 * property-list reader used by createWithContentsOfFile. Adding an object retains it; removal
 * releases it only when releaseObj asks for that, while removeAllObjects, the destructor and the
 * fast removals always release. PlistReader moves a single cursor through the text: nextTag finds
 * each element, and readValue and readChildren build values recursively. Every value they return
 * carries one reference that the caller must release or hand on. The bulk operations first copy
 * the other array's vector, so an array can be passed to itself.
 */
#include "engine/base/Array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/Dictionary.h"
#include "engine/base/LegacyTypes.h"
#include "engine/files/FileUtils.h"

namespace engine {

namespace {

// A small reader for the XML property lists that old resource files use:
// <array>, <dict> with <key>, <string>, <integer>, <real>, <true/>, <false/>
// (and <date>/<data>, kept as their text). Numbers and booleans become
// __String of their text, as old scripts expect.
class PlistReader {
public:
    // _s is a reference, so the text must outlive the reader; createWithContentsOfFile keeps its
    // string alive for the whole parse.
    explicit PlistReader(const std::string& text) : _s(text) {}

    /// The root value with one reference held by the caller, or null.
    Ref* readRoot() {
        std::string tag;
        bool selfClosing = false;
        // The first element other than plist is taken as the root; an unsupported first element
        // makes readValue, and so the whole read, return null.
        while (nextTag(&tag, &selfClosing)) {
            if (tag == "plist") continue;
            return readValue(tag, selfClosing, 0);
        }
        return nullptr;
    }

private:
    // Limits recursion, so input nested deeper than this fails instead of exhausting the stack.
    static const int kMaxDepth = 256;

    // Moves past the next element tag, skipping the prolog, comments and
    // text. False at the end or on malformed markup.
    bool nextTag(std::string* tag, bool* selfClosing) {
        for (;;) {
            size_t lt = _s.find('<', _pos);
            if (lt == std::string::npos) return false;
            // Comments are skipped as a whole, because their text may contain a '>' character.
            if (_s.compare(lt, 4, "<!--") == 0) {
                size_t end = _s.find("-->", lt + 4);
                if (end == std::string::npos) return false;
                _pos = end + 3;
                continue;
            }
            size_t gt = _s.find('>', lt);
            if (gt == std::string::npos) return false;
            _pos = gt + 1;
            // Both the XML declaration and DOCTYPE-style markup are skipped, after the cursor has
            // already moved past them.
            if (_s[lt + 1] == '?' || _s[lt + 1] == '!') continue;
            std::string body = _s.substr(lt + 1, gt - lt - 1);
            *selfClosing = !body.empty() && body.back() == '/';
            if (*selfClosing) body.pop_back();
            // The name stops at the first whitespace, so any attributes are dropped.
            size_t nameEnd = body.find_first_of(" \t\r\n");
            *tag = body.substr(0, nameEnd);
            return !tag->empty();
        }
    }

    // The text up to </tag>, with the XML entities decoded.
    bool readText(const std::string& tag, std::string* out) {
        std::string close = "</" + tag + ">";
        // The search is for the literal closing tag, so any markup inside the element is taken in
        // as raw text.
        size_t end = _s.find(close, _pos);
        if (end == std::string::npos) return false;
        std::string raw = _s.substr(_pos, end - _pos);
        _pos = end + close.size();
        out->clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out->push_back(raw[i]);
                continue;
            }
            static const struct { const char* name; char c; } entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool matched = false;
            for (const auto& e : entities) {
                size_t len = std::strlen(e.name);
                if (raw.compare(i, len, e.name) == 0) {
                    out->push_back(e.c);
                    // Skips the rest of the entity, since the loop's ++ adds one more; for
                    // example, "a&lt;b" becomes "a<b".
                    i += len - 1;
                    matched = true;
                    break;
                }
            }
            // An ampersand that starts no known entity is kept, and the characters after it are
            // copied as ordinary text.
            if (!matched) out->push_back('&');
        }
        return true;
    }

    Ref* readValue(const std::string& tag, bool selfClosing, int depth) {
        if (depth > kMaxDepth) return nullptr;
        if (tag == "true" || tag == "false") {
            if (!selfClosing) {
                std::string ignored;
                if (!readText(tag, &ignored)) return nullptr;
            }
            // Booleans come back as the text of their tag, so "<false/>" becomes the string
            // "false".
            return new __String(tag);
        }
        if (tag == "array") {
            auto* array = new __Array();
            // Releasing a partly filled array releases the children it already holds as well.
            if (!selfClosing && !readChildren(array, nullptr, "array", depth)) {
                array->release();
                return nullptr;
            }
            return array;
        }
        if (tag == "dict") {
            auto* dict = new __Dictionary();
            if (!selfClosing && !readChildren(nullptr, dict, "dict", depth)) {
                dict->release();
                return nullptr;
            }
            return dict;
        }
        if (tag == "string" || tag == "integer" || tag == "real" || tag == "date" || tag == "data") {
            std::string text;
            // A self-closing "<string/>" yields an empty string.
            if (!selfClosing && !readText(tag, &text)) return nullptr;
            return new __String(text);
        }
        return nullptr;
    }

    // Fills an array or a dictionary up to its closing tag.
    bool readChildren(__Array* array, __Dictionary* dict, const std::string& tag, int depth) {
        std::string child;
        bool selfClosing = false;
        std::string key;
        bool haveKey = false;
        while (nextTag(&child, &selfClosing)) {
            // The closing tag succeeds only when no key is left waiting for its value.
            if (child == "/" + tag) return !haveKey;
            if (dict && child == "key") {
                // Fails on two keys in a row, on a self-closing key, or on a key with no closing
                // tag.
                if (haveKey || selfClosing || !readText("key", &key)) return false;
                haveKey = true;
                continue;
            }
            // A dictionary value that has no key before it fails the whole read.
            if (dict && !haveKey) return false;
            Ref* value = readValue(child, selfClosing, depth + 1);
            if (!value) return false;
            if (array) array->addObject(value);
            else dict->setObject(value, key);
            // Drops the reference that readValue returned; __Array::addObject has already retained
            // its own.
            value->release();
            haveKey = false;
        }
        // The text ran out before the container's closing tag was found.
        return false;
    }

    const std::string& _s;
    size_t _pos = 0;
};

}  // namespace

__Array* __Array::createWithContentsOfFile(const std::string& fileName) {
    std::string text = FileUtils::getInstance()->getStringFromFile(fileName);
    // An unreadable or empty file gives empty text and so null.
    if (text.empty()) return nullptr;
    Ref* root = PlistReader(text).readRoot();
    auto* array = dynamic_cast<__Array*>(root);
    if (!array) {
        // A root that is not an array is released, so a dictionary root does not leak.
        if (root) root->release();
        return nullptr;
    }
    array->autorelease();
    return array;
}

// Releases each element the array still holds.
__Array::~__Array() { removeAllObjects(); }

__Array* __Array::create() {
    auto* a = new __Array();
    a->autorelease();
    return a;
}

__Array* __Array::createWithObject(Ref* object) {
    __Array* a = create();
    a->addObject(object);
    return a;
}

__Array* __Array::createWithArray(__Array* other) {
    __Array* a = create();
    a->addObjectsFromArray(other);
    return a;
}

__Array* __Array::createWithCapacity(ssize_t capacity) {
    __Array* a = create();
    // The capacity is a hint: a script's number (2^31) must not reserve
    // gigabytes before a single object arrives.
    constexpr ssize_t kMaxReservedCapacity = 1 << 16;
    // For example, a capacity of 2^31 reserves only 65536 slots, and zero or a negative capacity
    // reserves nothing.
    if (capacity > 0) a->_data.reserve(static_cast<size_t>(std::min(capacity, kMaxReservedCapacity)));
    return a;
}

ssize_t __Array::getIndexOfObject(Ref* object) const {
    // Matches by pointer identity and finds the first occurrence only.
    auto it = std::find(_data.begin(), _data.end(), object);
    return it == _data.end() ? kInvalidIndex : static_cast<ssize_t>(it - _data.begin());
}

Ref* __Array::getObjectAtIndex(ssize_t index) const {
    if (index < 0 || index >= count()) return nullptr;
    return _data[static_cast<size_t>(index)];
}

Ref* __Array::getLastObject() const { return _data.empty() ? nullptr : _data.back(); }

Ref* __Array::getRandomObject() const {
    if (_data.empty()) return nullptr;
    // The choice uses std::rand with modulo, so it follows however the caller has seeded rand.
    return _data[static_cast<size_t>(std::rand()) % _data.size()];
}

bool __Array::isEqualToArray(__Array* other) const {
    // Equal means the same pointers in the same order; a null other gives false.
    return other && other->_data == _data;
}

void __Array::addObject(Ref* object) {
    // Null is ignored here, as it is by insertObject and replaceObjectAtIndex, so the array never
    // holds null.
    if (!object) return;
    object->retain();
    _data.push_back(object);
}

void __Array::addObjectsFromArray(__Array* other) {
    if (!other) return;
    // Because of the copy, adding [A,B] to itself gives [A,B,A,B], with A and B each retained once
    // more.
    const std::vector<Ref*> items = other->_data;  // other may be this array
    for (Ref* obj : items) addObject(obj);
}

void __Array::insertObject(Ref* object, ssize_t index) {
    // An index equal to count appends the object; anything outside 0..count is ignored without
    // retaining.
    if (!object || index < 0 || index > count()) return;
    object->retain();
    _data.insert(_data.begin() + index, object);
}

void __Array::removeLastObject(bool releaseObj) {
    if (_data.empty()) return;
    removeObjectAtIndex(count() - 1, releaseObj);
}

void __Array::removeObject(Ref* object, bool releaseObj) {
    ssize_t index = getIndexOfObject(object);
    if (index != kInvalidIndex) removeObjectAtIndex(index, releaseObj);
}

void __Array::removeObjectAtIndex(ssize_t index, bool releaseObj) {
    if (index < 0 || index >= count()) return;
    Ref* obj = _data[static_cast<size_t>(index)];
    _data.erase(_data.begin() + index);
    // With releaseObj false the array's reference passes to the caller, who must release it.
    if (releaseObj) obj->release();
}

void __Array::removeObjectsInArray(__Array* other) {
    if (!other) return;
    const std::vector<Ref*> items = other->_data;  // other may be this array
    // Each call removes and releases only the first occurrence in this array.
    for (Ref* obj : items) removeObject(obj);
}

void __Array::removeAllObjects() {
    std::vector<Ref*> old;
    // Swapping first means that release side effects which touch this array see it already empty.
    old.swap(_data);
    for (Ref* obj : old) obj->release();
}

void __Array::fastRemoveObjectAtIndex(ssize_t index) {
    if (index < 0 || index >= count()) return;
    Ref* obj = _data[static_cast<size_t>(index)];
    // For example, removing index 1 from [A,B,C,D] leaves [A,D,C]; for the last index it assigns
    // the element to itself and then pops it.
    _data[static_cast<size_t>(index)] = _data.back();
    _data.pop_back();
    // Unlike removeObjectAtIndex, this always releases the removed element.
    obj->release();
}

void __Array::fastRemoveObject(Ref* object) {
    ssize_t index = getIndexOfObject(object);
    if (index != kInvalidIndex) fastRemoveObjectAtIndex(index);
}

void __Array::exchangeObject(Ref* object1, Ref* object2) {
    // An object that is missing gives kInvalidIndex, which exchangeObjectAtIndex ignores.
    exchangeObjectAtIndex(getIndexOfObject(object1), getIndexOfObject(object2));
}

void __Array::exchangeObjectAtIndex(ssize_t index1, ssize_t index2) {
    if (index1 < 0 || index1 >= count() || index2 < 0 || index2 >= count()) return;
    std::swap(_data[static_cast<size_t>(index1)], _data[static_cast<size_t>(index2)]);
}

void __Array::replaceObjectAtIndex(ssize_t index, Ref* object, bool releaseObj) {
    if (!object || index < 0 || index >= count()) return;
    // Retaining before the release keeps an object that replaces itself from being freed.
    object->retain();
    Ref* old = _data[static_cast<size_t>(index)];
    _data[static_cast<size_t>(index)] = object;
    if (releaseObj) old->release();
}

void __Array::reverseObjects() { std::reverse(_data.begin(), _data.end()); }

void __Array::reduceMemoryFootprint() { _data.shrink_to_fit(); }

}  // namespace engine
