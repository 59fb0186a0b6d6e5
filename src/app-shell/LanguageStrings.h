#pragma once
// Translations of the shell's English menu titles, from the JSON file "lang"
// found through the engine's search paths: one object per language name
// ("zh-CN"), each mapping an English text to its translation. Anything
// missing or unreadable falls back to the English text.
#include <string>

#include <rapidjson/document.h>

class LanguageStrings {
public:
    /// Created on first use, when it loads "lang" once; never destroyed.
    static LanguageStrings* getInstance();

    /// An empty table that loads `fileName` on load().
    explicit LanguageStrings(const std::string& fileName = "lang");

    /// Reads the file, the first time only.
    void load();
    bool isLoaded() const { return loaded; }

    /// The translation of `key` into `language`, or `key` itself.
    std::string lookup(const std::string& language, const std::string& key) const;

private:
    bool loaded = false;
    std::string fileName;
    rapidjson::Document document;
};
