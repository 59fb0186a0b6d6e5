#include "engine/files/PropertyList.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>

#include <pugixml.hpp>

namespace engine {
namespace plist {
namespace {

// Deeper nesting than any real file has is refused rather than followed
// down the stack.
const int kMaxDepth = 64;

Value readValue(const pugi::xml_node& node, int depth);

ValueMap readDict(const pugi::xml_node& node, int depth) {
    ValueMap map;
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "key") == 0) {
            key = child.text().as_string();
            haveKey = true;
        } else if (haveKey) {
            map[key] = readValue(child, depth + 1);
            haveKey = false;
        }
    }
    return map;
}

ValueVector readArrayNode(const pugi::xml_node& node, int depth) {
    ValueVector vector;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) vector.push_back(readValue(child, depth + 1));
    }
    return vector;
}

Value readInteger(const char* text) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno == 0 && end != text && v >= INT_MIN && v <= INT_MAX) return Value(static_cast<int>(v));
    return Value(std::strtod(text, nullptr));
}

Value readValue(const pugi::xml_node& node, int depth) {
    if (depth > kMaxDepth) return Value();
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) return Value(readDict(node, depth));
    if (std::strcmp(name, "array") == 0) return Value(readArrayNode(node, depth));
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
        return Value(std::string(node.text().as_string()));
    }
    if (std::strcmp(name, "integer") == 0) return readInteger(node.text().as_string());
    if (std::strcmp(name, "real") == 0) return Value(std::strtod(node.text().as_string(), nullptr));
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    return Value();
}

bool rootOf(const char* text, size_t size, pugi::xml_document* doc, pugi::xml_node* root, std::string* error) {
    if (!text || size == 0) {
        if (error) *error = "empty property list";
        return false;
    }
    pugi::xml_parse_result result = doc->load_buffer(text, size);
    if (!result) {
        if (error) *error = std::string("not XML: ") + result.description();
        return false;
    }
    pugi::xml_node plist = doc->child("plist");
    pugi::xml_node first = plist ? plist.first_child() : doc->document_element();
    while (first && first.type() != pugi::node_element) first = first.next_sibling();
    if (!first) {
        if (error) *error = "the property list is empty";
        return false;
    }
    *root = first;
    return true;
}

}  // namespace

bool readDictionary(const char* text, size_t size, ValueMap* out, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!rootOf(text, size, &doc, &root, error)) return false;
    if (std::strcmp(root.name(), "dict") != 0) {
        if (error) *error = "the root of the property list is not a dict";
        return false;
    }
    *out = readDict(root, 0);
    return true;
}

bool readArray(const char* text, size_t size, ValueVector* out, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!rootOf(text, size, &doc, &root, error)) return false;
    if (std::strcmp(root.name(), "array") != 0) {
        if (error) *error = "the root of the property list is not an array";
        return false;
    }
    *out = readArrayNode(root, 0);
    return true;
}

}  // namespace plist
}  // namespace engine
