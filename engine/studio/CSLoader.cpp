#include "engine/studio/CSLoader.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/studio/GUIReader.h"
#include "engine/studio/ObjectFactory.h"

namespace engine {

namespace {

Node* makeNode(const rapidjson::Value& json, const std::function<void(Ref*)>& callback) {
    if (!json.IsObject()) return nullptr;
    std::string className = "Node";
    auto member = json.FindMember("classname");
    if (member != json.MemberEnd() && member->value.IsString()) className = member->value.GetString();

    Node* node = nullptr;
    if (className == "Node") {
        node = Node::create();
    } else {
        Ref* object = ObjectFactory::getInstance()->createObject(className);
        node = dynamic_cast<Node*>(object);
        if (!node) {
            log("CSLoader: no node class %s", className.c_str());
            return nullptr;
        }
    }
    member = json.FindMember("name");
    if (member != json.MemberEnd() && member->value.IsString()) node->setName(member->value.GetString());
    if (callback) callback(node);

    member = json.FindMember("customProperty");
    if (member != json.MemberEnd()) {
        if (member->value.IsString()) {
            rapidjson::Document options;
            options.Parse(member->value.GetString());
            if (!options.HasParseError()) studio::GUIReader::getInstance()->applyCustomProperties(className, node, options);
        } else {
            studio::GUIReader::getInstance()->applyCustomProperties(className, node, member->value);
        }
    }

    member = json.FindMember("children");
    if (member != json.MemberEnd() && member->value.IsArray()) {
        for (const auto& childJson : member->value.GetArray()) {
            if (Node* child = makeNode(childJson, callback)) node->addChild(child);
        }
    }
    return node;
}

}  // namespace

Node* CSLoader::createNode(const std::string& filename) { return createNode(filename, nullptr); }

Node* CSLoader::createNode(const std::string& filename, const std::function<void(Ref*)>& callback) {
    std::string text = FileUtils::getInstance()->getStringFromFile(filename);
    if (text.empty()) return nullptr;
    rapidjson::Document json;
    json.Parse(text.c_str());
    if (json.HasParseError()) {
        log("CSLoader: cannot parse %s", filename.c_str());
        return nullptr;
    }
    return makeNode(json, callback);
}

studio::timeline::ActionTimeline* CSLoader::createTimeline(const std::string& filename) {
    if (!FileUtils::getInstance()->isFileExist(filename)) return nullptr;
    return studio::timeline::ActionTimeline::create();
}

}  // namespace engine
