/*
 * Holds the process-wide managers as lazily created singletons, along with the current-manager
 * choice, in file-scope state. The helper reads that state and falls back to the JSON manager
 * whenever none is set, including after the current one is destroyed.
 */
#include "engine/studio/LocalizationManager.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/JsonParse.h"

namespace studio {

namespace {

JsonLocalizationManager* s_json = nullptr;
BinLocalizationManager* s_bin = nullptr;
ILocalizationManager* s_current = nullptr;  // null: the JSON manager
bool s_currentIsBinary = false;

// A destroyed manager is no longer asked.
void forget(ILocalizationManager* manager) {
    // Only the current manager is cleared; destroying any other manager leaves the choice alone.
    if (s_current != manager) return;
    s_current = nullptr;
    s_currentIsBinary = false;
}

}  // namespace

JsonLocalizationManager* JsonLocalizationManager::getInstance() {
    // This also recreates the manager after destroyInstance, so later callers get one with no
    // texts.
    if (!s_json) s_json = new JsonLocalizationManager();
    return s_json;
}

void JsonLocalizationManager::destroyInstance() {
    forget(s_json);
    delete s_json;
    s_json = nullptr;
}

bool JsonLocalizationManager::initLanguageData(const std::string& file) {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(file);
    // The file comes from the command line: any text at all, nested as
    // deeply as it likes. The house parse refuses what it cannot read
    // safely, and the client goes on with the texts it had.
    rapidjson::Document data;
    const rapidjson::ParseResult parsed = engine::json::parse(data, text);
    // Parse errors are reported with their detail. An empty file falls through to the general
    // message below.
    if (!text.empty() && parsed.IsError()) {
        engine::log("JsonLocalizationManager::initLanguageData - cannot read %s: not a JSON object of texts (%s)",
                    file.c_str(), engine::json::errorText(parsed).c_str());
        return false;
    }
    if (text.empty() || !data.IsObject()) {
        engine::log("JsonLocalizationManager::initLanguageData - cannot read %s: not a JSON object of texts",
                    file.c_str());
        return false;
    }
    // The map is cleared only after the data proved to be an object, so a failed load keeps the
    // earlier texts. When a key appears twice, the later value overwrites the earlier one.
    _texts.clear();
    for (const auto& member : data.GetObject()) {
        if (!member.value.IsString()) continue;
        _texts[std::string(member.name.GetString(), member.name.GetStringLength())] =
            std::string(member.value.GetString(), member.value.GetStringLength());
    }
    return true;
}

std::string JsonLocalizationManager::getLocalizationString(const std::string& key) const {
    auto it = _texts.find(key);
    // Missing keys read as themselves; for example, "title" with no entry shows "title".
    return it == _texts.end() ? key : it->second;
}

BinLocalizationManager* BinLocalizationManager::getInstance() {
    if (!s_bin) s_bin = new BinLocalizationManager();
    return s_bin;
}

void BinLocalizationManager::destroyInstance() {
    forget(s_bin);
    delete s_bin;
    s_bin = nullptr;
}

bool BinLocalizationManager::initLanguageData(const std::string& file) {
    engine::log("BinLocalizationManager::initLanguageData - %s is not read: binary language data is not supported, "
                "give a .json file of key to text",
                file.c_str());
    // Always fails, whatever the file.
    return false;
}

void LocalizationHelper::setCurrentManager(ILocalizationManager* manager, bool isBinary) {
    s_current = manager;
    // The binary flag is kept only together with a manager, so setCurrentManager(nullptr, true)
    // still reports a non-binary current manager.
    s_currentIsBinary = manager && isBinary;
}

ILocalizationManager* LocalizationHelper::getCurrentManager() {
    return s_current ? s_current : JsonLocalizationManager::getInstance();
}

bool LocalizationHelper::isBinManager() { return s_currentIsBinary; }

}  // namespace studio
