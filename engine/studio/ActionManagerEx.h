#pragma once
// The studio's named UI actions: the named animations of a layout file's
// timeline (TimelineJson.h "animationList"), played on the node tree the
// loader last made from that file (CSLoader::createNode). A file is named
// by its path or by its file name alone ("ui/table.json" or "table.json").
// The manager keeps each file's last tree until releaseActions, or until
// the file's next tree replaces it.
#include <map>
#include <string>

#include "engine/base/Map.h"
#include "engine/base/Ref.h"

namespace engine {
class CallFuncN;
class Node;
}  // namespace engine

namespace studio {

namespace timeline {
class ActionTimeline;
}

/// One named animation of a file, on that file's tree.
class ActionObject : public engine::Ref {
public:
    /// Autoreleased; `root` is retained.
    static ActionObject* create(const std::string& name, const std::string& file, engine::Node* root);
    ~ActionObject() override;

    const std::string& getName() const { return _name; }
    void setLoop(bool loop) { _loop = loop; }
    bool getLoop() const { return _loop; }
    /// Plays the animation from its first frame; `done` (kept until then)
    /// runs with the tree's root when a play that does not loop ends.
    void play(engine::CallFuncN* done = nullptr);
    /// Holds the animation where it is (play starts it over).
    void pause();
    /// Ends the play; the tree keeps the pose it shows.
    void stop();
    bool isPlaying() const;

private:
    ActionObject() = default;
    void finished();
    /// The tree runs the timeline.
    bool running() const;

    std::string _name;
    std::string _file;
    engine::Node* _root = nullptr;                  // retained
    timeline::ActionTimeline* _timeline = nullptr;  // retained; made at the first play
    engine::CallFuncN* _done = nullptr;             // retained while a play runs
    bool _loop = false;
};

class ActionManagerEx {
public:
    static ActionManagerEx* getInstance();
    /// Forgets everything (tests start afresh).
    static void destroyInstance();

    /// The loader made a tree from the file: its named animations act on it
    /// from now on (the actions of the file's previous tree are stopped).
    void addLayout(const std::string& file, engine::Node* root);
    /// The named animation of the file's tree; null when the loader made no
    /// tree from the file or its timeline has no animation of that name.
    ActionObject* getActionByName(const std::string& file, const std::string& name);
    /// getActionByName, then play; null as there.
    ActionObject* playActionByName(const std::string& file, const std::string& name, engine::CallFuncN* done = nullptr);
    /// Stops and forgets every action and tree.
    void releaseActions();

private:
    struct Layout {
        std::string path;
        engine::Node* root = nullptr;  // retained
        engine::Map<std::string, ActionObject*> actions;
    };

    ActionManagerEx() = default;
    ~ActionManagerEx();
    static std::string keyOf(const std::string& file);
    void forget(Layout& layout);

    std::map<std::string, Layout> _layouts;  // by file name
};

}  // namespace studio
