/*
 * Writes test tones with libsndfile, points OpenAL Soft's wave back end at a file through a config
 * file and environment variables, and analyses the wave file it writes. ofThisProcess makes one
 * temporary folder and output for the process and sets the environment once. environment gives the
 * same settings for a child process. listenTo reads the first channel, finds where loud samples
 * start, stop and start again, and estimates the pitch from zero crossings.
 */
#include "support/SoundFiles.h"

#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <vector>


namespace testing_support {

namespace {

// Each container maps to a libsndfile format and encoding; any value outside the enum gives 0.
int sndfileFormat(SoundContainer container) {
    switch (container) {
        case SoundContainer::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case SoundContainer::Ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case SoundContainer::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case SoundContainer::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

// The tone peaks at 0.5, so a sample below 0.02 in magnitude counts as silence.
const float kLoud = 0.02f;

}  // namespace

bool writeTone(const std::string& path, SoundContainer container, double seconds, int sampleRate, int channels,
               double hertz) {
    std::error_code ignored;
    // Folder errors are ignored here; if the folder is still missing, sf_open fails and the
    // function returns false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = sndfileFormat(container);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // Example: 0.3 s at 44100 Hz is 13230 frames, and each frame repeats the same sample on every
    // channel.
    const auto frames = static_cast<size_t>(std::lround(seconds * sampleRate));
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        float value = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * hertz * i / sampleRate));
        for (int c = 0; c < channels; ++c) samples[i * channels + c] = value;
    }
    bool ok = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames)) == static_cast<sf_count_t>(frames);
    // The file is closed even after a short write; both the write and the close must succeed.
    return sf_close(file) == 0 && ok;
}

SoundOutput::SoundOutput(const TempDir& dir) : _config(dir.file("openal.conf")), _output(dir.file("heard.wav")) {
    // The config selects the wave driver and names the output file inside the folder.
    dir.write("openal.conf", "[general]\ndrivers = wave\n[wave]\nfile = " + _output + "\n");
}

SoundOutput& SoundOutput::ofThisProcess() {
    static TempDir dir;
    static SoundOutput output(dir);
    // The environment is set only on the first call, after the static output exists.
    static const bool selected = [] {
        setenv("ALSOFT_CONF", output._config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        return true;
    }();
    (void)selected;
    return output;
}

std::vector<std::string> SoundOutput::environment() const {
    return {"ALSOFT_CONF=" + _config, "ALSOFT_DRIVERS=wave"};
}

HeardSound SoundOutput::listenTo(const std::string& wavPath) {
    HeardSound heard;
    SF_INFO info = {};
    SNDFILE* file = sf_open(wavPath.c_str(), SFM_READ, &info);
    if (!file) return heard;
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    sf_count_t frames = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    heard.readable = true;
    // The first channel is enough: a centred sound is in both.
    sf_count_t first = -1, last = -1;
    for (sf_count_t i = 0; i < frames; ++i) {
        if (std::fabs(samples[i * info.channels]) < kLoud) continue;
        if (first < 0) first = i;
        // An onset is recorded at the first loud sample and at each loud sample that comes at
        // least samplerate / 10 frames after the previous loud one (4410 frames at 44100 Hz).
        if (last < 0 || i - last >= info.samplerate / 10) heard.onsets.push_back(static_cast<double>(i) / info.samplerate);
        last = i;
    }
    // With no loud sample, or only one, the span and pitch stay 0, while readable and onsets are
    // already set.
    if (first < 0 || last <= first) return heard;
    int crossings = 0;
    for (sf_count_t i = first + 1; i <= last; ++i)
        if ((samples[(i - 1) * info.channels] < 0) != (samples[i * info.channels] < 0)) ++crossings;
    heard.firstSecond = static_cast<double>(first) / info.samplerate;
    heard.seconds = static_cast<double>(last - first) / info.samplerate;
    // A sine crosses zero twice per cycle. Example: 0.3 s of 440 Hz has about 264 crossings, and
    // 264 / 2 / 0.3 = 440.
    heard.hertz = crossings / 2.0 / heard.seconds;
    return heard;
}

}  // namespace testing_support
