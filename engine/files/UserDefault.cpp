/*
 * Keeps the user defaults as a map from key to text in one lazily created instance, and mirrors
 * that map to an XML file of item elements under one root element. getInstance creates the
 * instance and loads it once; load first removes temporary files left by dead writers, then reads
 * each item, or sets an unreadable file aside. Every setter turns its value into text and goes
 * through setValue, which marks the map dirty and queues one flush; flush writes the whole map
 * through replaceFileAtomically. Keys and texts that would not come back unchanged from XML are
 * stored in base64 with a flag attribute, which load reads back.
 */
#include "engine/files/UserDefault.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include <pugixml.hpp>

#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {

// The one instance. It is null before getInstance and after destroyInstance, and the queued flush
// checks it before touching the instance.
UserDefault* g_userDefault = nullptr;

const char* const kFileName = "UserDefault.xml";
const char* const kRootName = "userDefaultRoot";
const char* const kItemName = "item";

// The folder of the store: the writable path (it ends with a slash).
std::string storeFolder() { return FileUtils::getInstance()->getWritablePath(); }

// Removes the temporary files of writes whose process died during them;
// those of running processes (the other windows of the client share the
// store) are theirs to finish.
void removeLeftoverWrites(const std::string& folder) {
    // Only names of the form "UserDefault.xml.tmp." followed by a process id are looked at; every
    // other file in the folder is left alone.
    const std::string prefix = std::string(kFileName) + ".tmp.";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // strtol reads the digits after the prefix, so "UserDefault.xml.tmp.4312" gives 4312; a
        // name with no digits gives 0 and is removed.
        long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 sends nothing and only tests whether the process exists. EPERM means it exists
        // under another user, so in both cases the file is kept.
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        ::unlink((folder + name).c_str());
    }
    ::closedir(dir);
}

// Moves a file that cannot be read out of the way, keeping it for a look.
void setAside(const std::string& path, const char* reason) {
    // The suffix is the current time in seconds, so files set aside in different seconds get
    // distinct names.
    std::string aside = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        log("UserDefault: %s cannot be read (%s); it was set aside as %s and the defaults are used", path.c_str(),
            reason, aside.c_str());
    } else {
        log("UserDefault: %s cannot be read (%s) nor set aside (%s); the defaults are used", path.c_str(), reason,
            std::strerror(errno));
    }
}

// Whether a text survives an XML file as it is: valid UTF-8 without control
// characters and without white space at its ends (which a reader may drop).
bool isPlainText(const std::string& text) {
    if (!text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                          std::isspace(static_cast<unsigned char>(text.back())))) {
        return false;
    }
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, 110xxxxx two, 1110xxxx
        // three, 11110xxx four. A stray continuation byte or 0xF8 and above gives 0 and fails; for
        // example 0xC3 >> 5 is 6, so its length is 2.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Control characters other than tab and newline fail, as do DEL and a sequence cut short
        // by the end of the text.
        if (length == 0 || (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += length;
    }
    return true;
}

// Stores `text` as the node's text, or in base64 (marked with `flag`).
void putText(pugi::xml_node node, const char* flag, const std::string& text, bool asAttribute, const char* name) {
    // An XML reader normalises tab and newline in an attribute value into spaces, so a key holding
    // them is stored in base64 even when it is otherwise plain.
    bool plain = isPlainText(text) && (!asAttribute || text.find_first_of("\t\n") == std::string::npos);
    std::string stored = plain ? text : base64Encode(text);
    if (!plain) node.append_attribute(flag) = "base64";
    if (asAttribute) {
        node.append_attribute(name) = stored.c_str();
    } else if (!stored.empty()) {
        node.append_child(pugi::node_pcdata).set_value(stored.c_str());
    }
}

std::string takeText(const char* stored, pugi::xml_attribute flag) {
    // Only the exact flag value "base64" decodes. A missing attribute converts to false, so the
    // text is taken as it stands.
    return flag && std::string(flag.value()) == "base64" ? base64Decode(stored) : std::string(stored);
}

std::string numberText(double value) {
    char text[64];
    // Seventeen significant digits let strtod read the same double back; a float is widened first,
    // so strtof also reads back the same float.
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!g_userDefault) {
        g_userDefault = new UserDefault();
        // The file is read only here, once for each new instance.
        g_userDefault->load();
    }
    return g_userDefault;
}

void UserDefault::destroyInstance() {
    UserDefault* instance = g_userDefault;
    // The global is cleared before flushing, so a flush already queued finds null and does
    // nothing; the pending changes are still written just below.
    g_userDefault = nullptr;
    if (instance) instance->flush();
    delete instance;
}

void UserDefault::flushIfCreated() {
    // Never creates the instance, so no file is read just to write nothing.
    if (g_userDefault) g_userDefault->flush();
}

std::string UserDefault::getXMLFilePath() { return storeFolder() + kFileName; }

bool UserDefault::isXMLFileExist() { return FileUtils::getInstance()->isFileExist(getXMLFilePath()); }

void UserDefault::load() {
    _values.clear();
    removeLeftoverWrites(storeFolder());
    const std::string path = getXMLFilePath();
    struct stat st;
    // A missing file means an empty store, with no log line.
    if (::stat(path.c_str(), &st) != 0) return;  // nothing stored yet
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(path.c_str());
    pugi::xml_node root = document.child(kRootName);
    // A parse error or a missing root element sets the file aside and leaves the map empty; the
    // next flush then writes a fresh file.
    if (!parsed || !root) {
        setAside(path, parsed ? "no root element" : parsed.description());
        return;
    }
    // Items without a key are skipped. When a key repeats, the later item's value overwrites the
    // earlier one.
    for (pugi::xml_node item : root.children(kItemName)) {
        pugi::xml_attribute key = item.attribute("key");
        if (!key) continue;
        _values[takeText(key.value(), item.attribute("keyEncoding"))] =
            takeText(item.text().get(), item.attribute("encoding"));
    }
}

const std::string* UserDefault::find(const char* key) const {
    // A null key finds nothing, so every getter returns its default.
    if (!key) return nullptr;
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) const {
    const std::string* text = find(key);
    // Only the exact text "true" is true; any other stored text, for example "1", reads as false.
    return text ? *text == "true" : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) const {
    const std::string* text = find(key);
    // Reads the leading number, so "12abc" gives 12 and text that is not a number gives 0.
    return text ? static_cast<int>(std::strtol(text->c_str(), nullptr, 10)) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) const {
    const std::string* text = find(key);
    return text ? std::strtof(text->c_str(), nullptr) : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) const {
    const std::string* text = find(key);
    return text ? std::strtod(text->c_str(), nullptr) : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) const {
    const std::string* text = find(key);
    return text ? *text : defaultValue;
}

Data UserDefault::getDataForKey(const char* key, const Data& defaultValue) const {
    const std::string* text = find(key);
    if (!text) return defaultValue;
    // Data is stored as base64 of its bytes. Text that decodes to nothing returns a freshly
    // constructed Data, not defaultValue.
    std::string bytes = base64Decode(*text);
    Data data;
    if (!bytes.empty()) data.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    return data;
}

void UserDefault::setBoolForKey(const char* key, bool value) { setValue(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const char* key, int value) { setValue(key, std::to_string(value)); }
void UserDefault::setFloatForKey(const char* key, float value) { setValue(key, numberText(value)); }
void UserDefault::setDoubleForKey(const char* key, double value) { setValue(key, numberText(value)); }
void UserDefault::setStringForKey(const char* key, const std::string& value) { setValue(key, value); }

void UserDefault::setDataForKey(const char* key, const Data& value) {
    std::string bytes;
    // A null Data is stored as the base64 of no bytes.
    if (!value.isNull()) bytes.assign(reinterpret_cast<const char*>(value.getBytes()), static_cast<size_t>(value.getSize()));
    setValue(key, base64Encode(bytes));
}

void UserDefault::setValue(const char* key, const std::string& text) {
    // A null or empty key is logged and ignored.
    if (!key || !*key) {
        log("UserDefault: a key should not be empty");
        return;
    }
    auto it = _values.find(key);
    // Setting the same text again neither marks the map dirty nor schedules a write.
    if (it != _values.end() && it->second == text) return;  // nothing changed
    _values[key] = text;
    _dirty = true;
    scheduleFlush();
}

void UserDefault::deleteValueForKey(const char* key) {
    // Nothing is written when the key was null or was not stored.
    if (!key || _values.erase(key) == 0) return;
    _dirty = true;
    scheduleFlush();
}

void UserDefault::scheduleFlush() {
    if (_flushScheduled) return;
    // Stays set until the queued function runs, so many changes before then share one flush.
    _flushScheduled = true;
    // The queued function finds the instance again: it may be gone by then.
    Director::getInstance()->getScheduler()->performFunctionInEngineThread([] {
        if (g_userDefault) {
            g_userDefault->_flushScheduled = false;
            g_userDefault->flush();
        }
    });
}

bool UserDefault::flush() {
    // With nothing changed, no file is touched and the result is true.
    if (!_dirty) return true;
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = document.append_child(kRootName);
    // std::map iterates in key order, so the file lists its items sorted by key.
    for (const auto& entry : _values) {
        pugi::xml_node item = root.append_child(kItemName);
        putText(item, "keyEncoding", entry.first, true, "key");
        putText(item, "encoding", entry.second, false, nullptr);
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);

    const std::string path = getXMLFilePath();
    // Makes sure the folder exists; its result is not checked, and a failure shows up in the
    // replace below.
    FileUtils::getInstance()->createDirectory(storeFolder());
    std::string error;
    // On failure _dirty stays true, so the next flush writes the values again.
    if (!replaceFileAtomically(path, out.str(), &error)) {
        log("UserDefault::flush() - %s", error.c_str());
        return false;
    }
    _dirty = false;
    return true;
}

}  // namespace engine
