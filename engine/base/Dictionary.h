#pragma once
// The legacy string-keyed object dictionary. It holds one reference to each value.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class __Array;

class __Dictionary : public Ref {
public:
    ~__Dictionary() override;

    /// Autoreleased.
    static __Dictionary* create();

    /// Replaces (and releases) the value stored before under `key`. A null object does nothing.
    void setObject(Ref* object, const std::string& key);
    /// Null when absent.
    Ref* objectForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    unsigned int count() const { return static_cast<unsigned int>(_data.size()); }
    std::vector<std::string> allKeys() const;

    std::unordered_map<std::string, Ref*>::const_iterator begin() const { return _data.begin(); }
    std::unordered_map<std::string, Ref*>::const_iterator end() const { return _data.end(); }

private:
    std::unordered_map<std::string, Ref*> _data;
};

}  // namespace engine
