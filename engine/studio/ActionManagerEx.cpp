/*
 * Ties a layout file's named animations to the node tree the loader last made from it. The manager
 * keys each file by its file name and keeps the tree and the ActionObjects made for it. Each
 * ActionObject creates its own timeline from the file at its first play, runs it on the tree under
 * a tag no other action uses, and calls its done callback when a play that does not loop reaches
 * its last frame. addLayout must come before any action of that file can be found.
 */
#include "engine/studio/ActionManagerEx.h"

#include "engine/actions/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/ActionTimelineCache.h"

namespace studio {

// Actions ------------------------------------------------------------------

ActionObject* ActionObject::create(const std::string& name, const std::string& file, engine::Node* root) {
    auto* action = new ActionObject();
    action->_name = name;
    action->_file = file;
    action->_root = root;
    // The tree is held for the action's lifetime and released in the destructor.
    if (root) root->retain();
    action->autorelease();
    return action;
}

ActionObject::~ActionObject() {
    // Stopping comes first because it needs the timeline and root still held. The last-frame
    // callback is cleared because it captures `this`, which is about to go.
    stop();
    if (_timeline) {
        _timeline->clearLastFrameCallFunc();
        _timeline->release();
    }
    if (_done) _done->release();
    if (_root) _root->release();
}

namespace {
// Each action's timeline carries a tag of its own: whether the tree still
// runs it is a question its action manager answers.
int s_lastTag = 0x41c70000;
}  // namespace

// Another action could run on the root too; comparing the action found under the tag with this
// timeline tells whether the tree still runs this one.
bool ActionObject::running() const { return _timeline && _root && _root->getActionByTag(_timeline->getTag()) == _timeline; }

void ActionObject::play(engine::CallFuncN* done) {
    if (!_root) return;
    if (!_timeline) {
        _timeline = timeline::ActionTimelineCache::getInstance()->createAction(_file);
        if (!_timeline) return;
        _timeline->retain();
        // Tags increase from a fixed start, one per timeline ever made, so no two actions share
        // one.
        _timeline->setTag(++s_lastTag);
        _timeline->setLastFrameCallFunc([this] { finished(); });
    }
    // The new callback is retained before the old one is released, so passing the callback already
    // held does not free it.
    if (done) done->retain();
    if (_done) _done->release();
    _done = done;
    // runAction only when the tree no longer runs the timeline, so it is not added twice; timeline
    // play then restarts the named range.
    if (!running()) _root->runAction(_timeline);
    _timeline->play(_name, _loop);
}

void ActionObject::finished() {
    if (_loop || !_done) return;
    engine::CallFuncN* done = _done;
    // Cleared before the call so that a stop from inside the callback does not release it again.
    _done = nullptr;
    // The call may drop this action (releaseActions): nothing of it is used after.
    retain();
    done->startWithTarget(_root);
    done->execute();
    done->release();
    release();
}

void ActionObject::pause() {
    if (_timeline) _timeline->pause();
}

void ActionObject::stop() {
    // Stopping removes the timeline from the tree; the timeline itself stays for a later play.
    if (running()) _root->stopAction(_timeline);
    if (_done) {
        _done->release();
        _done = nullptr;
    }
}

bool ActionObject::isPlaying() const { return running() && _timeline->isPlaying(); }

// The manager --------------------------------------------------------------

namespace {
ActionManagerEx* s_instance = nullptr;
}  // namespace

ActionManagerEx* ActionManagerEx::getInstance() {
    // Made at the first call and kept until destroyInstance.
    if (!s_instance) s_instance = new ActionManagerEx();
    return s_instance;
}

void ActionManagerEx::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

ActionManagerEx::~ActionManagerEx() { releaseActions(); }

std::string ActionManagerEx::keyOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    // "ui/table.json" and "table.json" both give "table.json", so files of the same name in
    // different folders share one entry.
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

void ActionManagerEx::forget(Layout& layout) {
    // Each action is stopped before the map drops it, so no timeline keeps running on the old
    // tree.
    for (const auto& action : layout.actions) action.second->stop();
    layout.actions.clear();
    if (layout.root) layout.root->release();
    layout.root = nullptr;
}

void ActionManagerEx::addLayout(const std::string& file, engine::Node* root) {
    if (!root) return;
    Layout& layout = _layouts[keyOf(file)];
    // Retained before forget releases the old root, which may be this same node.
    root->retain();
    forget(layout);
    layout.path = file;
    layout.root = root;
}

ActionObject* ActionManagerEx::getActionByName(const std::string& file, const std::string& name) {
    auto it = _layouts.find(keyOf(file));
    if (it == _layouts.end() || !it->second.root) return nullptr;
    Layout& layout = it->second;
    // An action already made for this name is returned as is, keeping its loop setting and
    // callback.
    if (ActionObject* known = layout.actions.at(name)) return known;
    timeline::ActionTimeline* timeline = timeline::ActionTimelineCache::getInstance()->loadAnimationActionWithFile(layout.path);
    // The file's timeline is loaded only to check that the name exists; each action makes its own
    // copy when it plays.
    if (!timeline || !timeline->IsAnimationInfoExists(name)) return nullptr;
    ActionObject* action = ActionObject::create(name, layout.path, layout.root);
    layout.actions.insert(name, action);
    return action;
}

ActionObject* ActionManagerEx::playActionByName(const std::string& file, const std::string& name,
                                                engine::CallFuncN* done) {
    ActionObject* action = getActionByName(file, name);
    if (!action) {
        engine::log("ActionManagerEx: no action %s of %s", name.c_str(), file.c_str());
        return nullptr;
    }
    action->play(done);
    return action;
}

void ActionManagerEx::releaseActions() {
    // Moved out first: stopping may run script code that loads again.
    std::map<std::string, Layout> layouts;
    layouts.swap(_layouts);
    for (auto& entry : layouts) forget(entry.second);
}

}  // namespace studio
