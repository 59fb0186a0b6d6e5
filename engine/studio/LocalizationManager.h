#pragma once
// The texts of the studio's layouts in the language the player runs in: a
// manager maps a text's key to its text, and the layout readers ask the
// current one (LocalizationHelper::getCurrentManager()->
// getLocalizationString(key)). The shell loads a manager from the file named
// by "-language-data-path" and makes it current.
//
// Two forms of language data exist: a JSON object of key to text (read by
// JsonLocalizationManager) and a binary form, which this engine does not
// read (BinLocalizationManager refuses it with a log line). A key the data
// has no text for reads as the key itself.
#include <string>
#include <unordered_map>

namespace studio {

class ILocalizationManager {
public:
    virtual ~ILocalizationManager() = default;
    /// Loads the language data file (found through the engine's file
    /// search); false, logged, when it cannot be read. A failed load keeps
    /// the texts loaded before.
    virtual bool initLanguageData(const std::string& file) = 0;
    /// The text of `key`; the key itself when there is none.
    virtual std::string getLocalizationString(const std::string& key) const = 0;
};

/// Language data as one JSON object of key to text; members whose value is
/// not a string are skipped.
class JsonLocalizationManager : public ILocalizationManager {
public:
    static JsonLocalizationManager* getInstance();
    static void destroyInstance();

    bool initLanguageData(const std::string& file) override;
    std::string getLocalizationString(const std::string& key) const override;

private:
    JsonLocalizationManager() = default;
    std::unordered_map<std::string, std::string> _texts;
};

/// The binary form of language data: not read; every key reads as itself.
class BinLocalizationManager : public ILocalizationManager {
public:
    static BinLocalizationManager* getInstance();
    static void destroyInstance();

    bool initLanguageData(const std::string& file) override;
    std::string getLocalizationString(const std::string& key) const override { return key; }

private:
    BinLocalizationManager() = default;
};

class LocalizationHelper {
public:
    /// Makes `manager` the one the readers ask; `isBinary` tells that it
    /// reads the binary form. A null manager puts the JSON manager back.
    static void setCurrentManager(ILocalizationManager* manager, bool isBinary);
    /// The current manager: the JSON manager until another is set.
    static ILocalizationManager* getCurrentManager();
    static bool isBinManager();
};

}  // namespace studio
