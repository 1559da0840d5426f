// SynthSound: validation of the authored form and the synthesiser.
#include "engine/audio/synth_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <set>

namespace rf {

using nlohmann::json;

float SynthLayer::Length() const {
    if (notes.empty()) return delay + duration;
    float total = 0;
    for (const auto& n : notes) total += n.length;
    return delay + total;
}

float SynthSound::Length() const {
    float len = 0;
    for (const auto& l : layers) len = std::max(len, l.Length());
    return len;
}

float NoteFrequency(const std::string& name) {
    if (name == "rest") return 0;
    if (name.size() < 2) return -1;
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = kSemitone[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    const int octave = name[i] - '0';
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// ---- parsing --------------------------------------------------------------------------------

namespace {

struct Ctx {
    std::vector<SynthError>& errors;
    bool ok = true;
    void Error(const std::string& path, std::string msg) {
        errors.push_back({path, std::move(msg)});
        ok = false;
    }
};

void CheckKeys(Ctx& c, const json& j, const std::string& path, std::initializer_list<const char*> allowed) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (!known) c.Error(path + "/" + it.key(), "unknown key");
    }
}

// Reads an optional number in [lo, hi] (hi inclusive; lo inclusive unless loOpen).
void Number(Ctx& c, const json& j, const std::string& path, const char* key, float& out, float lo, float hi,
            bool loOpen = false, bool required = false) {
    const std::string p = path + "/" + key;
    if (!j.contains(key)) {
        if (required) c.Error(p, "is missing");
        return;
    }
    const json& v = j[key];
    if (!v.is_number()) {
        c.Error(p, "must be a number");
        return;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || d > hi || d < lo || (loOpen && d == lo)) {
        c.Error(p, fmt::format("must be {} {} and at most {}, got {}", loOpen ? "above" : "at least", lo, hi, d));
        return;
    }
    out = static_cast<float>(d);
}

bool ParseWave(const std::string& s, Waveform& w) {
    static const std::pair<const char*, Waveform> kWaves[] = {{"sine", Waveform::Sine},
                                                              {"square", Waveform::Square},
                                                              {"saw", Waveform::Saw},
                                                              {"triangle", Waveform::Triangle},
                                                              {"noise", Waveform::Noise}};
    for (const auto& [name, wave] : kWaves)
        if (s == name) {
            w = wave;
            return true;
        }
    return false;
}

constexpr float kMaxFrequency = 20000.0f;

void ParseLayer(Ctx& c, const json& j, const std::string& path, SynthLayer& l) {
    if (!j.is_object()) {
        c.Error(path, "must be an object");
        return;
    }
    CheckKeys(c, j, path, {"wave", "frequency", "duration", "delay", "volume", "duty", "envelope", "notes"});
    if (!j.contains("wave"))
        c.Error(path + "/wave", "is missing");
    else if (!j["wave"].is_string() || !ParseWave(j["wave"].get<std::string>(), l.wave))
        c.Error(path + "/wave", "must be one of sine, square, saw, triangle, noise");
    const bool hasNotes = j.contains("notes");
    if (j.contains("frequency")) {
        const json& f = j["frequency"];
        const std::string p = path + "/frequency";
        auto valid = [](const json& v) {
            return v.is_number() && v.get<double>() > 0 && v.get<double>() <= kMaxFrequency;
        };
        if (valid(f)) {
            l.frequencyStart = l.frequencyEnd = f.get<float>();
        } else if (f.is_array() && f.size() == 2 && valid(f[0]) && valid(f[1])) {
            l.frequencyStart = f[0].get<float>();
            l.frequencyEnd = f[1].get<float>();
        } else {
            c.Error(p, fmt::format("must be a frequency in Hz (above 0, at most {}) or a [start, end] pair of them",
                                   kMaxFrequency));
        }
    } else if (!hasNotes) {
        c.Error(path + "/frequency", "is missing (give a frequency or a list of notes)");
    }
    if (hasNotes) {
        if (j.contains("duration")) c.Error(path + "/duration", "a layer with notes takes its length from them");
        const json& ns = j["notes"];
        if (!ns.is_array() || ns.empty()) {
            c.Error(path + "/notes", "must be a non-empty list of notes");
        } else {
            for (std::size_t i = 0; i < ns.size(); ++i) {
                const std::string np = fmt::format("{}/notes/{}", path, i);
                const json& n = ns[i];
                if (!n.is_object()) {
                    c.Error(np, "must be an object with note and length");
                    continue;
                }
                CheckKeys(c, n, np, {"note", "length"});
                SynthNote note;
                if (!n.contains("note")) {
                    c.Error(np + "/note", "is missing");
                } else if (n["note"].is_string()) {
                    const float f = NoteFrequency(n["note"].get<std::string>());
                    if (f < 0)
                        c.Error(np + "/note", "must be a note name like A4, C#5, Bb3, or rest");
                    else
                        note.frequency = f;
                } else if (n["note"].is_number() && n["note"].get<double>() > 0 &&
                           n["note"].get<double>() <= kMaxFrequency) {
                    note.frequency = n["note"].get<float>();
                } else {
                    c.Error(np + "/note", "must be a note name or a frequency in Hz");
                }
                Number(c, n, np, "length", note.length, 0, kMaxSynthSeconds, true, true);
                l.notes.push_back(note);
            }
        }
    } else {
        Number(c, j, path, "duration", l.duration, 0, kMaxSynthSeconds, true, true);
    }
    Number(c, j, path, "delay", l.delay, 0, kMaxSynthSeconds);
    Number(c, j, path, "volume", l.volume, 0, 1);
    Number(c, j, path, "duty", l.duty, 0, 1, true);
    if (l.duty >= 1) c.Error(path + "/duty", "must be below 1");
    if (j.contains("envelope")) {
        const json& e = j["envelope"];
        const std::string ep = path + "/envelope";
        if (!e.is_object()) {
            c.Error(ep, "must be an object");
        } else {
            CheckKeys(c, e, ep, {"attack", "decay", "sustain", "release"});
            Number(c, e, ep, "attack", l.envelope.attack, 0, kMaxSynthSeconds);
            Number(c, e, ep, "decay", l.envelope.decay, 0, kMaxSynthSeconds);
            Number(c, e, ep, "sustain", l.envelope.sustain, 0, 1);
            Number(c, e, ep, "release", l.envelope.release, 0, kMaxSynthSeconds);
        }
    }
}

}  // namespace

bool ParseSynthSound(const json& j, const std::string& path, SynthSound& out, std::vector<SynthError>& errors) {
    Ctx c{errors};
    out = {};
    if (!j.is_object()) {
        c.Error(path, "must be an object");
        return false;
    }
    CheckKeys(c, j, path, {"name", "volume", "layers"});
    if (!j.contains("name"))
        c.Error(path + "/name", "is missing");
    else if (!j["name"].is_string() || j["name"].get<std::string>().empty())
        c.Error(path + "/name", "must be a non-empty text");
    else
        out.name = j["name"].get<std::string>();
    Number(c, j, path, "volume", out.volume, 0, 1);
    if (!j.contains("layers")) {
        c.Error(path + "/layers", "is missing");
    } else if (!j["layers"].is_array() || j["layers"].empty()) {
        c.Error(path + "/layers", "must be a non-empty list");
    } else {
        const json& ls = j["layers"];
        for (std::size_t i = 0; i < ls.size(); ++i) {
            SynthLayer layer;
            ParseLayer(c, ls[i], fmt::format("{}/layers/{}", path, i), layer);
            out.layers.push_back(std::move(layer));
        }
    }
    if (c.ok && out.Length() > kMaxSynthSeconds)
        c.Error(path, fmt::format("lasts {:.2f} s, longer than the {} s limit", out.Length(), kMaxSynthSeconds));
    return c.ok;
}

SynthLoadResult ParseSynthSounds(const json& doc) {
    SynthLoadResult r;
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) {
        r.errors.push_back(
            {doc.is_object() && !doc.contains("clips") ? "/clips" : "", "expected an object with a list \"clips\""});
        return r;
    }
    std::set<std::string> names;
    const json& clips = doc["clips"];
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const std::string path = fmt::format("/clips/{}", i);
        SynthSound s;
        if (!ParseSynthSound(clips[i], path, s, r.errors)) continue;
        if (!names.insert(s.name).second) {
            r.errors.push_back({path + "/name", fmt::format("the name \"{}\" is used by an earlier clip", s.name)});
            continue;
        }
        r.sounds.push_back(std::move(s));
    }
    return r;
}

// ---- synthesis ------------------------------------------------------------------------------

namespace {

float Envelope(const SynthEnvelope& e, float t, float length) {
    float a = e.attack, d = e.decay, r = e.release;
    const float sum = a + d + r;
    if (sum > length && sum > 0) {  // squeeze the stages into a short tone
        const float k = length / sum;
        a *= k;
        d *= k;
        r *= k;
    }
    if (t < 0 || t >= length) return 0;
    if (t < a) return t / a;
    if (t < a + d) return 1.0f - (1.0f - e.sustain) * (t - a) / d;
    if (t < length - r) return e.sustain;
    return r > 0 ? e.sustain * (length - t) / r : e.sustain;
}

struct Noise {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

uint32_t HashName(const std::string& s, std::size_t salt) {
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(salt * 0x9E3779B9u);
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h ? h : 1u;
}

// Adds one tone of `length` seconds from sample `start`, frequency gliding f0 -> f1.
void RenderTone(std::vector<float>& out, std::size_t start, float length, float f0, float f1, const SynthLayer& l,
                float gain, Noise& noise) {
    const float sr = AudioClip::kSampleRate;
    const std::size_t n = static_cast<std::size_t>(length * sr);
    double phase = 0;
    float held = noise.Next();
    const bool exp = f0 > 0 && f1 > 0 && f0 != f1;
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / sr;
        const float u = length > 0 ? t / length : 0;
        const float f = exp ? f0 * std::pow(f1 / f0, u) : f0 + (f1 - f0) * u;
        float s = 0;
        const float p = static_cast<float>(phase);
        switch (l.wave) {
            case Waveform::Sine: s = std::sin(6.2831853f * p); break;
            case Waveform::Square: s = p < l.duty ? 1.0f : -1.0f; break;
            case Waveform::Saw: s = 2.0f * p - 1.0f; break;
            case Waveform::Triangle: s = p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p; break;
            case Waveform::Noise: s = held; break;
        }
        out[start + i] += s * Envelope(l.envelope, t, length) * gain;
        phase += f / sr;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            if (l.wave == Waveform::Noise) held = noise.Next();
        }
    }
}

}  // namespace

AudioClip Synthesize(const SynthSound& sound) {
    const float length = std::min(sound.Length(), kMaxSynthSeconds);
    std::vector<float> samples(static_cast<std::size_t>(length * AudioClip::kSampleRate), 0.0f);
    for (std::size_t li = 0; li < sound.layers.size(); ++li) {
        const SynthLayer& l = sound.layers[li];
        Noise noise{HashName(sound.name, li)};
        const float gain = l.volume * sound.volume;
        float at = l.delay;
        if (l.notes.empty()) {
            RenderTone(samples, static_cast<std::size_t>(at * AudioClip::kSampleRate), l.duration, l.frequencyStart,
                       l.frequencyEnd, l, gain, noise);
            continue;
        }
        for (const SynthNote& n : l.notes) {
            if (n.frequency > 0)
                RenderTone(samples, static_cast<std::size_t>(at * AudioClip::kSampleRate), n.length, n.frequency,
                           n.frequency, l, gain, noise);
            at += n.length;
        }
    }
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
    return AudioClip(sound.name, std::move(samples));
}

namespace {

// Everything the samples depend on, as text: two sounds with the same key sound the same.
std::string DescriptionKey(const SynthSound& s) {
    std::string key = fmt::format("{}|{}", s.name, s.volume);
    for (const SynthLayer& l : s.layers) {
        key += fmt::format("|{},{},{},{},{},{},{},{},{},{},{}", static_cast<int>(l.wave), l.frequencyStart,
                           l.frequencyEnd, l.duration, l.delay, l.volume, l.duty, l.envelope.attack, l.envelope.decay,
                           l.envelope.sustain, l.envelope.release);
        for (const SynthNote& n : l.notes) key += fmt::format(";{},{}", n.frequency, n.length);
    }
    return key;
}

}  // namespace

AudioClip SynthesizeOnce(const SynthSound& sound) {
    static std::mutex mutex;
    static std::map<std::string, AudioClip> made;
    const std::string key = DescriptionKey(sound);
    std::lock_guard lock(mutex);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    const float length = std::min(sound.Length(), kMaxSynthSeconds);
    const int count = static_cast<int>(static_cast<std::size_t>(length * AudioClip::kSampleRate));
    AudioClip clip(sound.name, count, [sound] { return Synthesize(sound).Samples(); });
    made.emplace(key, clip);
    return clip;
}

}  // namespace rf
