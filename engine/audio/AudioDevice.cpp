#include "engine/audio/AudioDevice.h"

#include <AL/alext.h>
#include <dlfcn.h>

#include <chrono>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace experimental {

namespace {

const int kSilentRate = 44100;

LPALCLOOPBACKOPENDEVICESOFT loopbackOpen() {
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

LPALCRENDERSAMPLESSOFT renderSamples() {
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}

// ALSA's library reports each step of a failed look for a sound card on
// standard error, and OpenAL Soft asks it for one when it opens the default
// device: a machine without one would get a screenful of "ALSA lib" lines at
// every start, before our own line that says what it means. While the
// device opens, ALSA's reports go nowhere (they are ALSA's own again
// afterwards). The library is the one OpenAL Soft uses (one copy per
// process); where it is not installed there is nothing to quiet.
class QuietAlsa {
public:
    QuietAlsa() {
        _library = dlopen("libasound.so.2", RTLD_LAZY);
        if (_library) _setHandler = reinterpret_cast<SetHandler>(dlsym(_library, "snd_lib_error_set_handler"));
        if (_setHandler) _setHandler(&ignore);
    }
    ~QuietAlsa() {
        if (_setHandler) _setHandler(nullptr);  // ALSA's own again
        if (_library) dlclose(_library);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}

    void* _library = nullptr;
    SetHandler _setHandler = nullptr;
};

ALCdevice* openDefaultDevice() {
    QuietAlsa quiet;
    return alcOpenDevice(nullptr);
}

}  // namespace

bool AudioDevice::open() {
    if (_context) return true;
    _device = openDefaultDevice();
    if (_device) {
        _context = alcCreateContext(_device, nullptr);
        if (_context && alcMakeContextCurrent(_context)) return true;
        log("AudioEngine: the audio device has no usable context");
        close();
        return false;
    }
    log("AudioEngine: no audio device could be opened, sounds play silently");
    return openLoopback();
}

bool AudioDevice::openLoopback() {
    LPALCLOOPBACKOPENDEVICESOFT openDevice = loopbackOpen();
    if (!openDevice || !renderSamples()) return false;
    _device = openDevice(nullptr);
    if (!_device) return false;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, kSilentRate, 0};
    _context = alcCreateContext(_device, attributes);
    if (!_context || !alcMakeContextCurrent(_context)) {
        close();
        return false;
    }
    _stopClock = false;
    _silentClock = std::thread([this] { runSilentClock(); });
    return true;
}

// Mixes as many frames as the clock says have passed, about every 5 ms:
// sources advance and stop exactly as they would on a sound card.
void AudioDevice::runSilentClock() {
    using Clock = std::chrono::steady_clock;
    LPALCRENDERSAMPLESSOFT render = renderSamples();
    std::vector<ALshort> scratch;
    const Clock::time_point start = Clock::now();
    int64_t mixed = 0;
    while (!_stopClock) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        int64_t due = static_cast<int64_t>(seconds * kSilentRate);
        auto frames = static_cast<ALCsizei>(due - mixed);
        if (frames <= 0) continue;
        scratch.resize(static_cast<size_t>(frames) * 2);
        render(_device, scratch.data(), frames);
        mixed = due;
    }
}

void AudioDevice::close() {
    if (_silentClock.joinable()) {
        _stopClock = true;
        _silentClock.join();
    }
    if (_context) {
        if (alcGetCurrentContext() == _context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        _context = nullptr;
    }
    if (_device) {
        alcCloseDevice(_device);
        _device = nullptr;
    }
}

}  // namespace experimental
}  // namespace engine
