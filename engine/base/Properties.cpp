/*
 * Loads a whole property file into a new Properties object, asking the FileUtils singleton first
 * whether the file exists and then for its full path and its text; the caller owns the result.
 */
#include "engine/base/Properties.h"

#include "engine/files/FileUtils.h"

namespace engine {

Properties* Properties::createNonRefCounted(const std::string& url) {
    FileUtils* files = FileUtils::getInstance();
    // An empty url or a missing file returns null before anything is allocated.
    if (url.empty() || !files->isFileExist(url)) return nullptr;
    auto* properties = new Properties();
    properties->_path = files->fullPathForFilename(url);
    properties->_text = files->getStringFromFile(url);
    return properties;
}

}  // namespace engine
