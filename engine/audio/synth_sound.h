// SynthSound: the description of a synthesised clip, as authored in the sound data, and the
// synthesiser that turns it into samples. A sound is one or more layers mixed together; a
// layer is either one tone (a frequency sweeping from start to end over its duration) or a
// list of notes played one after another (short tunes, arpeggios, music loops). Every tone
// and every note is shaped by the layer's attack / decay / sustain / release envelope.
//
// JSON form of one sound (keys other than these are errors, to catch typos):
//   { "name": "merge", "volume": 0.8,
//     "layers": [ { "wave": "square", "frequency": [440, 880], "duration": 0.2,
//                   "envelope": { "attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.1 },
//                   "volume": 0.5, "delay": 0, "duty": 0.5 },
//                 { "wave": "triangle", "notes": [ { "note": "C5", "length": 0.1 },
//                                                  { "note": "rest", "length": 0.05 },
//                                                  { "note": 659.3, "length": 0.2 } ] } ] }
// "frequency" is a number or [start, end] in Hz; waves: sine, square, saw, triangle, noise
// (noise changes value `frequency` times a second, so low values rumble). A document of
// sounds is { "clips": [ ... ] }. Noise is seeded from the sound's name, so clips are the
// same on every run.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"

namespace rf {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

struct SynthEnvelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;  // level 0..1
    float release = 0.05f;
};

struct SynthNote {
    float frequency = 0;  // Hz; 0 is a rest
    float length = 0.25f;
};

struct SynthLayer {
    Waveform wave = Waveform::Sine;
    float frequencyStart = 440;
    float frequencyEnd = 440;
    float duration = 0.2f;
    float delay = 0;
    float volume = 1;
    float duty = 0.5f;  // share of a square wave's period spent high
    SynthEnvelope envelope;
    std::vector<SynthNote> notes;  // when not empty, replaces the single tone

    float Length() const;
};

struct SynthSound {
    std::string name;
    float volume = 1;
    std::vector<SynthLayer> layers;

    float Length() const;
};

struct SynthError {
    std::string path;  // JSON pointer inside the document, e.g. /clips/2/layers/0/wave
    std::string message;
};

struct SynthLoadResult {
    std::vector<SynthSound> sounds;
    std::vector<SynthError> errors;
    bool Ok() const { return errors.empty(); }
};

/// Longest sound the synthesiser makes, in seconds (keeps a bad file from eating memory).
inline constexpr float kMaxSynthSeconds = 60.0f;

/// Parses one sound at `path`; false (with errors appended) when it is invalid.
bool ParseSynthSound(const nlohmann::json& j, const std::string& path, SynthSound& out,
                     std::vector<SynthError>& errors);
/// Parses a document { "clips": [ ... ] }. Invalid sounds are left out and reported; names
/// must be unique.
SynthLoadResult ParseSynthSounds(const nlohmann::json& doc);
/// Frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3"; 0 for "rest"; negative
/// when the name is not a note.
float NoteFrequency(const std::string& name);

/// Renders the sound to a clip of the sound's name.
AudioClip Synthesize(const SynthSound& sound);
/// The sound as a lazy clip (its samples made on first play), shared by every caller in the
/// process that asks for the same description: each sound is synthesised at most once per
/// process, and never where nothing plays it.
AudioClip SynthesizeOnce(const SynthSound& sound);

}  // namespace rf
