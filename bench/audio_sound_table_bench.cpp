// Start-up cost of the sound table: parsing and validating data/sounds.json, and synthesising
// every effect and both music loops, as the game does once when it starts.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "engine/audio/synth_sound.h"
#include "game/content/sound_table.h"
#include "game/meta/audio_manager.h"

namespace {

std::string SoundsText() {
    std::ifstream in(std::string(RINGFORGE_DEFAULT_DATA_DIR) + "/sounds.json");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_SoundTableParse(benchmark::State& state) {
    const std::string text = SoundsText();
    for (auto _ : state) {
        rf::ContentErrors errors;
        benchmark::DoNotOptimize(rf::ParseSoundTable(text, errors));
    }
}
BENCHMARK(BM_SoundTableParse)->Unit(benchmark::kMicrosecond);

void BM_SoundTableSynthesiseAll(benchmark::State& state) {
    rf::ContentErrors errors;
    const rf::SoundTable table = rf::ParseSoundTable(SoundsText(), errors);
    for (auto _ : state)
        for (const rf::SynthSound& s : table.clips) benchmark::DoNotOptimize(rf::Synthesize(s));
}
BENCHMARK(BM_SoundTableSynthesiseAll)->Unit(benchmark::kMillisecond);

}  // namespace
