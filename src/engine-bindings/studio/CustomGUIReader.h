#pragma once
// A widget class that scripts define for layout files: a Lua function makes
// its widgets and another applies their custom properties.
#include <string>

#include <rapidjson/document.h>

#include "engine/base/Ref.h"

namespace studio {

class CustomGUIReader : public engine::Ref {
public:
    /// A reader (not autoreleased: the layout registries keep it) for the
    /// class name, with the two functions' handler ids; registered with the
    /// object factory and the layout reader.
    static CustomGUIReader* create(const std::string& className, int createFunc, int setPropsFunc);
    /// Releases the handler ids.
    ~CustomGUIReader() override;

    void init(const std::string& className, int createFunc, int setPropsFunc);
    /// A widget from the create function; null when it returns no object.
    engine::Ref* createWidgetInstance();
    /// Hands (class type, widget, options as compact JSON text) to the
    /// property function.
    void applyCustomProperties(const std::string& classType, engine::Ref* widget, const rapidjson::Value& options);

    const std::string& getClassName() const { return className; }

private:
    std::string className;
    int createFunc = 0;
    int setPropsFunc = 0;
};

}  // namespace studio
