// Script classes "cc.FileUtils" and "cc.UserDefault": files and search paths,
// and the user's stored values. Both are singletons pushed as plain
// usertypes. "getStringFromFile", "getDataFromFile" and the user defaults'
// "getInstance" come from the hand-written bindings. And "cc.Properties",
// whose functions are all hand-written.
#include "src/engine-bindings/files/FileBindings.h"

#include "engine/base/Properties.h"
#include "engine/files/UserDefault.h"
#include "engine/files/FileUtils.h"
#include "src/engine-bindings/common/NoFunctions.h"
#include "src/script-runtime/binding/Bind.h"

using namespace engine;
using namespace engine::lua;

namespace {

// Gives the one-argument Lua call addSearchPath(path) false as the member's second argument; the
// two-argument call reaches the member directly through the second form.
void addSearchPathAtEnd(FileUtils* self, const std::string& path) { self->addSearchPath(path, false); }
void addResolutionAtEnd(FileUtils* self, const std::string& order) { self->addSearchResolutionsOrder(order, false); }
// A property list's text (a Lua string, zero bytes and all) as a map.
ValueMap valueMapFromData(FileUtils* self, const std::string& data) {
    // The Lua string's length is passed explicitly, so zero bytes inside the text count toward it.
    return self->getValueMapFromData(data.data(), static_cast<int>(data.size()));
}

// A getter without its default: the type's zero value.
template <class R, class D, R (UserDefault::*Get)(const char*, D) const>
R withoutDefault(UserDefault* self, const char* key) {
    // std::decay_t<D>() builds the default the getter receives. For a bool it is false and for an
    // int it is 0. For const std::string& it decays to std::string and gives "", and for const
    // Data& it gives an empty Data.
    return (self->*Get)(key, std::decay_t<D>());
}

// getInstance is bound with bindClass, so it is called on the class table; every other entry here
// is called on the instance.
const luaL_Reg kFileUtilsFunctions[] = {
    {"getInstance", bindClass<&FileUtils::getInstance>},
    {"getWritablePath", bind<&FileUtils::getWritablePath>},
    {"setWritablePath", bind<&FileUtils::setWritablePath>},
    {"isFileExist", bind<&FileUtils::isFileExist>},
    {"isDirectoryExist", bind<&FileUtils::isDirectoryExist>},
    {"isAbsolutePath", bind<&FileUtils::isAbsolutePath>},
    {"fullPathForFilename", bind<&FileUtils::fullPathForFilename>},
    {"fullPathFromRelativeFile", bind<&FileUtils::fullPathFromRelativeFile>},
    {"purgeCachedEntries", bind<&FileUtils::purgeCachedEntries>},
    {"writeStringToFile", bind<&FileUtils::writeStringToFile>},
    {"writeDataToFile", bind<&FileUtils::writeDataToFile>},
    {"writeToFile", bind<&FileUtils::writeToFile>},
    {"writeValueMapToFile", bind<&FileUtils::writeValueMapToFile>},
    {"writeValueVectorToFile", bind<&FileUtils::writeValueVectorToFile>},
    {"getFileExtension", bind<&FileUtils::getFileExtension>},
    {"createDirectory", bind<&FileUtils::createDirectory>},
    {"removeFile", bind<&FileUtils::removeFile>},
    {"removeDirectory", bind<&FileUtils::removeDirectory>},
    {"renameFile",
     forms<Member<Method<FileUtils, bool, const std::string&, const std::string&>(&FileUtils::renameFile)>,
           Member<Method<FileUtils, bool, const std::string&, const std::string&, const std::string&>(
               &FileUtils::renameFile)>>},
    {"getFileSize", bind<&FileUtils::getFileSize>},
    {"listFiles", bind<&FileUtils::listFiles>},
    {"listFilesRecursively", bind<&FileUtils::listFilesRecursively>},
    {"addSearchPath", forms<WithSelf<&addSearchPathAtEnd>, Member<&FileUtils::addSearchPath>>},
    {"setSearchPaths", bind<&FileUtils::setSearchPaths>},
    {"getSearchPaths", bind<&FileUtils::getSearchPaths>},
    {"getOriginalSearchPaths", bind<&FileUtils::getOriginalSearchPaths>},
    {"setDefaultResourceRootPath", bind<&FileUtils::setDefaultResourceRootPath>},
    {"getDefaultResourceRootPath", bind<&FileUtils::getDefaultResourceRootPath>},
    {"setSearchResolutionsOrder", bind<&FileUtils::setSearchResolutionsOrder>},
    {"addSearchResolutionsOrder", forms<WithSelf<&addResolutionAtEnd>, Member<&FileUtils::addSearchResolutionsOrder>>},
    {"getSearchResolutionsOrder", bind<&FileUtils::getSearchResolutionsOrder>},
    {"setPopupNotify", bind<&FileUtils::setPopupNotify>},
    {"isPopupNotify", bind<&FileUtils::isPopupNotify>},
    {"getValueMapFromFile", bind<&FileUtils::getValueMapFromFile>},
    {"getValueVectorFromFile", bind<&FileUtils::getValueVectorFromFile>},
    {"getValueMapFromData", bindSelf<&valueMapFromData>},
    {nullptr, nullptr},
};

// Each getter has two forms: the key alone, which passes the type's default, or the key plus an
// explicit default sent to the member.
const luaL_Reg kUserDefaultFunctions[] = {
    {"getBoolForKey", forms<WithSelf<&withoutDefault<bool, bool, &UserDefault::getBoolForKey>>,
                            Member<&UserDefault::getBoolForKey>>},
    {"getIntegerForKey", forms<WithSelf<&withoutDefault<int, int, &UserDefault::getIntegerForKey>>,
                               Member<&UserDefault::getIntegerForKey>>},
    {"getFloatForKey", forms<WithSelf<&withoutDefault<float, float, &UserDefault::getFloatForKey>>,
                             Member<&UserDefault::getFloatForKey>>},
    {"getDoubleForKey", forms<WithSelf<&withoutDefault<double, double, &UserDefault::getDoubleForKey>>,
                              Member<&UserDefault::getDoubleForKey>>},
    {"getStringForKey",
     forms<WithSelf<&withoutDefault<std::string, const std::string&, &UserDefault::getStringForKey>>,
           Member<&UserDefault::getStringForKey>>},
    {"getDataForKey", forms<WithSelf<&withoutDefault<Data, const Data&, &UserDefault::getDataForKey>>,
                            Member<&UserDefault::getDataForKey>>},
    {"setBoolForKey", bind<&UserDefault::setBoolForKey>},
    {"setIntegerForKey", bind<&UserDefault::setIntegerForKey>},
    {"setFloatForKey", bind<&UserDefault::setFloatForKey>},
    {"setDoubleForKey", bind<&UserDefault::setDoubleForKey>},
    {"setStringForKey", bind<&UserDefault::setStringForKey>},
    {"setDataForKey", bind<&UserDefault::setDataForKey>},
    {"deleteValueForKey", bind<&UserDefault::deleteValueForKey>},
    {"flush", bind<&UserDefault::flush>},
    {"getXMLFilePath", bindClass<&UserDefault::getXMLFilePath>},
    {"isXMLFileExist", bindClass<&UserDefault::isXMLFileExist>},
    {nullptr, nullptr},
};

}  // namespace

int register_engine_file_classes(lua_State* L) {
    // A null state registers nothing and returns 0.
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"FileUtils", "cc.FileUtils", "", &typeid(FileUtils), kFileUtilsFunctions},
        {"UserDefault", "cc.UserDefault", "", &typeid(UserDefault), kUserDefaultFunctions},
    };
    // The count comes from the array's size, so adding an entry to classes needs no other change.
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}

int register_engine_properties_class(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
        {"Properties", "cc.Properties", "", &typeid(engine::Properties), engineNoFunctions()},
    };
    registerClasses(L, "cc", classes, sizeof(classes) / sizeof(classes[0]));
    return 1;
}
