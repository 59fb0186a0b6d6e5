#pragma once
// The legacy notification centre, as far as scripts reach it: script
// observers by notification name, each a script handler id.
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class __NotificationCenter : public Ref {
public:
    static __NotificationCenter* getInstance();

    /// Records the handler of `target` for `name`; a second observer of
    /// the same target and name is ignored.
    void registerScriptObserver(Ref* target, int handler, const std::string& name);
    void unregisterScriptObserver(Ref* target, const std::string& name);
    /// The handler of the first script observer of `name`; 0 when there is none.
    int getObserverHandlerByName(const std::string& name) const;

private:
    __NotificationCenter() = default;
    struct Observer {
        Ref* target;
        int handler;
        std::string name;
    };
    std::vector<Observer> _observers;
};

}  // namespace engine
