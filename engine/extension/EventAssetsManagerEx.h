#pragma once
// What an AssetsManagerEx reports, as custom events under the manager's own
// event name, and the listener that receives one manager's events.
#include <functional>
#include <string>

#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

namespace engine {
namespace extension {

class AssetsManagerEx;

class EventAssetsManagerEx : public EventCustom {
public:
    // The numbers scripts compare with.
    enum class EventCode {
        ERROR_NO_LOCAL_MANIFEST = 0,
        ERROR_DOWNLOAD_MANIFEST = 1,
        ERROR_PARSE_MANIFEST = 2,
        NEW_VERSION_FOUND = 3,
        ALREADY_UP_TO_DATE = 4,
        UPDATE_PROGRESSION = 5,
        ASSET_UPDATED = 6,
        ERROR_UPDATING = 7,
        UPDATE_FINISHED = 8,
        UPDATE_FAILED = 9,
        ERROR_DECOMPRESS = 10,
    };

    EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager, EventCode code,
                         float percent = 0, float percentByFile = 0, const std::string& assetId = "",
                         const std::string& message = "", int curleCode = 0, int curlmCode = 0);

    AssetsManagerEx* getAssetsManagerEx() const { return _manager; }
    EventCode getEventCode() const { return _code; }
    /// Of the whole update, by bytes where the manifest gives sizes.
    float getPercent() const { return _percent; }
    /// Of the whole update, by files.
    float getPercentByFile() const { return _percentByFile; }
    /// The asset's key in the manifest.
    const std::string& getAssetId() const { return _assetId; }
    const std::string& getMessage() const { return _message; }
    /// The transfer's own error code (the curl code or the HTTP status).
    int getCURLECode() const { return _curleCode; }
    int getCURLMCode() const { return _curlmCode; }

private:
    AssetsManagerEx* _manager;
    EventCode _code;
    float _percent;
    float _percentByFile;
    std::string _assetId;
    std::string _message;
    int _curleCode;
    int _curlmCode;
};

class EventListenerAssetsManagerEx : public EventListener {
public:
    static EventListenerAssetsManagerEx* create(AssetsManagerEx* manager,
                                                const std::function<void(EventAssetsManagerEx*)>& callback);
    bool checkAvailable() override;
    EventListenerAssetsManagerEx* clone() override;

private:
    bool init(AssetsManagerEx* manager, const std::function<void(EventAssetsManagerEx*)>& callback);
    AssetsManagerEx* _manager = nullptr;
    std::function<void(EventAssetsManagerEx*)> _onAssetsManagerExEvent;
};

}  // namespace extension
}  // namespace engine
