#pragma once
// Sound files for the audio tests, made at test time with libsndfile, and
// what OpenAL Soft's wave-file back end wrote, read back: the tests hear
// what the engine played without a sound card.
//
//   SoundOutput& output = SoundOutput::ofThisProcess();  // before the engine opens its output
//   writeTone(dir.file("a.wav"), SoundContainer::Wav, 0.3);
//   ... play, then AudioEngine::end() (the back end completes the file) ...
//   HeardSound heard = output.listen();
//
// OpenAL Soft reads its settings once per process, so a process has one
// output file; the back end starts it anew each time the engine opens it.
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testing_support {

enum class SoundContainer { Wav, Ogg, Flac, Mp3 };

/// Writes `seconds` of a sine tone of `hertz` (and the folders to it);
/// false when libsndfile cannot.
bool writeTone(const std::string& path, SoundContainer container, double seconds, int sampleRate = 44100,
               int channels = 1, double hertz = 440.0);

struct HeardSound {
    double firstSecond = 0;  // where the sound starts in the output
    double seconds = 0;      // from its first to its last loud sample
    double hertz = 0;        // its pitch, from the zero crossings
    /// Where each separate sound starts (silences of 0.1 s or more part them).
    std::vector<double> onsets;
    bool readable = false;
};

/// OpenAL Soft's wave-file back end writing into a file of a folder.
class SoundOutput {
public:
    /// Settings for a child process, in `dir`.
    explicit SoundOutput(const TempDir& dir);
    /// The output of this process, selected on first use (before the audio
    /// engine first opens its output).
    static SoundOutput& ofThisProcess();

    const std::string& path() const { return _output; }
    /// The environment entries ("NAME=value") that select it in a child process.
    std::vector<std::string> environment() const;
    HeardSound listen() const { return listenTo(_output); }

    /// Analyses a wave file: the span that holds sound and its pitch.
    static HeardSound listenTo(const std::string& wavPath);

private:
    std::string _config;
    std::string _output;
};

}  // namespace testing_support
