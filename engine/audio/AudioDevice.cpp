#include "engine/audio/AudioDevice.h"

#include <AL/alext.h>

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

}  // namespace

bool AudioDevice::open() {
    if (_context) return true;
    _device = alcOpenDevice(nullptr);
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
