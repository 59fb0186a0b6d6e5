#pragma once
// The user-defaults store of the application: one per process, keys with
// bool, integer, float, double, string or data values, kept in
// "UserDefault.xml" in the writable path.
//
// Values change in memory; the file is written at the end of the frame in
// which they changed, at flush(), and when the application ends. A write
// never damages the previous file: the new contents go to a temporary file
// in the same folder, reach the disk, and then take the old file's name in
// one step, so a crash or a kill during a write leaves the old values or
// the new ones. A file that cannot be read is set aside (renamed, with a log
// line) and the store starts from the defaults.
#include <map>
#include <string>

#include "engine/base/Data.h"

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    /// Writes pending changes, then forgets the instance (the next
    /// getInstance reads the file again).
    static void destroyInstance();
    /// Writes pending changes of the instance when there is one.
    static void flushIfCreated();
    /// The file's path: "UserDefault.xml" in the writable path.
    static std::string getXMLFilePath();
    static bool isXMLFileExist();

    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    float getFloatForKey(const char* key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const char* key, double defaultValue = 0.0) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string()) const;
    Data getDataForKey(const char* key, const Data& defaultValue = Data::Null) const;

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void setDataForKey(const char* key, const Data& value);
    void deleteValueForKey(const char* key);

    /// Writes the values to the file now (when they changed). False when
    /// the file could not be written (logged; the old file stays).
    bool flush();

private:
    UserDefault() = default;
    void load();
    void setValue(const char* key, const std::string& text);
    const std::string* find(const char* key) const;
    /// Asks for a write at the end of the current frame (once per frame).
    void scheduleFlush();

    std::map<std::string, std::string> _values;  // keys to their texts
    bool _dirty = false;
    bool _flushScheduled = false;
};

}  // namespace engine
