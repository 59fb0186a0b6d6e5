/*
 * Loads one JSON translation file into a document, once, and answers lookups from it. A lookup
 * returns the key itself whenever the file, the language table or the entry is missing or of the
 * wrong type.
 */
#include "src/app-shell/LanguageStrings.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/JsonParse.h"

LanguageStrings* LanguageStrings::getInstance() {
    static LanguageStrings* instance = [] {
        auto* strings = new LanguageStrings();
        strings->load();
        return strings;
    }();
    return instance;
}

LanguageStrings::LanguageStrings(const std::string& name) : fileName(name) {}

void LanguageStrings::load() {
    if (loaded) return;
    // The flag is set before reading, so a missing or broken file is not tried again on later
    // calls.
    loaded = true;

    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(fileName)) {
        engine::log("[WARNING]:not find %s", fileName.c_str());
        return;
    }
    const std::string text = files->getStringFromFile(files->fullPathForFilename(fileName));
    if (text.empty()) return;
    // A document that cannot be read (null after the failure) answers nothing.
    const rapidjson::ParseResult parsed = engine::json::parse(document, text);
    if (parsed.IsError()) {
        engine::log("[WARNING]:read json file %s failed because of %d", fileName.c_str(),
                    static_cast<int>(parsed.Code()));
    }
}

std::string LanguageStrings::lookup(const std::string& language, const std::string& key) const {
    // A document that was never parsed, or whose parse failed, is not an object, so every lookup
    // returns the key.
    if (!document.IsObject()) return key;
    auto table = document.FindMember(language.c_str());
    if (table == document.MemberEnd() || !table->value.IsObject()) return key;
    auto entry = table->value.FindMember(key.c_str());
    if (entry == table->value.MemberEnd() || !entry->value.IsString()) return key;
    return std::string(entry->value.GetString(), entry->value.GetStringLength());
}
