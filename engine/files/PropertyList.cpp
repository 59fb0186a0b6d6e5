/*
 * Converts between Value dicts and arrays and XML property-list text through pugixml. Reading
 * parses the text, rootOf picks the first element inside <plist>, the public readers check its
 * kind, and readValue recurses through readDict and readArrayNode, choosing by element name.
 * Writing builds the declaration, doctype and <plist> in startDocument, fills it through
 * writeValue and writeDict, and finish serializes it or reports the nesting failure. Both
 * directions count depth the same way against kMaxDepth, with the root at 0.
 */
#include "engine/files/PropertyList.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <cstdio>
#include <algorithm>
#include <vector>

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
    // Text and comment nodes are skipped; a value pairs with the latest <key>, a value with no
    // pending key is dropped, two keys in a row keep only the second, and a repeated key
    // overwrites the earlier value.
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
    // Text that fits an int becomes an int; an overflow, a value past the int range or text with
    // no digits falls to strtod: "3000000000" gives the double 3e9, "12px" gives the int 12, and
    // "abc" gives 0.0.
    if (errno == 0 && end != text && v >= INT_MIN && v <= INT_MAX) return Value(static_cast<int>(v));
    return Value(std::strtod(text, nullptr));
}

Value readValue(const pugi::xml_node& node, int depth) {
    // Past the bound the value becomes null instead of descending; the read as a whole still
    // succeeds, and inside a dict the key is kept with that null.
    if (depth > kMaxDepth) return Value();
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) return Value(readDict(node, depth));
    if (std::strcmp(name, "array") == 0) return Value(readArrayNode(node, depth));
    // Dates and data are kept as their raw text; nothing is decoded.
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
    // Without a <plist> wrapper the document's top element is the root, so a bare <dict> file is
    // accepted as well.
    pugi::xml_node first = plist ? plist.first_child() : doc->document_element();
    while (first && first.type() != pugi::node_element) first = first.next_sibling();
    if (!first) {
        if (error) *error = "the property list is empty";
        return false;
    }
    *root = first;
    return true;
}

// Writing ---------------------------------------------------------------

bool writeValue(pugi::xml_node parent, const Value& value, int depth);

bool writeDict(pugi::xml_node parent, const ValueMap& map, int depth) {
    pugi::xml_node dict = parent.append_child("dict");
    std::vector<const ValueMap::value_type*> entries;
    for (const auto& entry : map) entries.push_back(&entry);
    // Keys go out in byte order of their text, so the same map always writes the same file
    // whatever order the map iterates in.
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    for (const auto* entry : entries) {
        // A null value has no property-list form, so it is left out together with its key.
        if (entry->second.getType() == Value::Type::NONE) continue;
        dict.append_child("key").text().set(entry->first.c_str());
        if (!writeValue(dict, entry->second, depth + 1)) return false;
    }
    return true;
}

bool writeValue(pugi::xml_node parent, const Value& value, int depth) {
    // Depth is counted as the reader counts it (root at 0, its children at 1), so anything written
    // here reads back without being cut to null.
    if (depth > kMaxDepth) return false;
    switch (value.getType()) {
        case Value::Type::NONE:
            return true;
        case Value::Type::BYTE:
        case Value::Type::INTEGER:
            parent.append_child("integer").text().set(value.asInt());
            return true;
        case Value::Type::UNSIGNED:
            // Values above INT_MAX are written as plain digits and come back from readInteger as
            // doubles: 4000000000 reads back as 4e9.
            parent.append_child("integer").text().set(value.asUnsignedInt());
            return true;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: {
            char text[64];
            // 17 significant digits let strtod read a double back to the same value: 0.1 is
            // written as "0.10000000000000001".
            std::snprintf(text, sizeof text, "%.17g", value.asDouble());
            parent.append_child("real").text().set(text);
            return true;
        }
        case Value::Type::BOOLEAN:
            parent.append_child(value.asBool() ? "true" : "false");
            return true;
        case Value::Type::STRING:
            parent.append_child("string").text().set(value.asString().c_str());
            return true;
        case Value::Type::VECTOR: {
            pugi::xml_node array = parent.append_child("array");
            for (const Value& item : value.asValueVector()) {
                // Null items are skipped, so later items move up on reading back: [1, null, 2]
                // returns as [1, 2].
                if (item.getType() == Value::Type::NONE) continue;
                if (!writeValue(array, item, depth + 1)) return false;
            }
            return true;
        }
        case Value::Type::MAP:
            return writeDict(parent, value.asValueMap(), depth);
        case Value::Type::INT_KEY_MAP: {
            ValueMap byText;
            // Integer keys become their decimal text and are then sorted as text, so 10 comes
            // before 2, and they read back as a string-keyed dict.
            for (const auto& entry : value.asIntKeyMap()) byText[std::to_string(entry.first)] = entry.second;
            return writeDict(parent, byText, depth);
        }
    }
    return true;
}

// The document around the root, written out.
bool finish(pugi::xml_document& doc, bool written, std::string* out, std::string* error) {
    // On this failure `out` is left as it was; on success it is cleared and the tab-indented UTF-8
    // text is appended chunk by chunk.
    if (!written) {
        if (error) *error = "the values nest too deep for a property list";
        return false;
    }
    struct Writer : pugi::xml_writer {
        std::string* text;
        void write(const void* data, size_t size) override { text->append(static_cast<const char*>(data), size); }
    } writer;
    out->clear();
    writer.text = out;
    doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return true;
}

pugi::xml_node startDocument(pugi::xml_document& doc) {
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node type = doc.append_child(pugi::node_doctype);
    type.set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    return plist;
}

}  // namespace

bool writeDictionary(const ValueMap& dict, std::string* out, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_node plist = startDocument(doc);
    return finish(doc, writeDict(plist, dict, 0), out, error);
}

bool writeArray(const ValueVector& array, std::string* out, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_node plist = startDocument(doc);
    return finish(doc, writeValue(plist, Value(array), 0), out, error);
}

bool readDictionary(const char* text, size_t size, ValueMap* out, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!rootOf(text, size, &doc, &root, error)) return false;
    // A readable list whose root is another kind fails with `out` unchanged, while a too-deep
    // branch does not fail the read.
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
