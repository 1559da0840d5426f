// The per-scene sound service as the scenes build it: the AudioManager with its music and
// effect sources, its effect list from the content's sound table, and the table's clips made
// known to the engine (synthesised once per engine).
#pragma once

namespace rf {

class AudioManager;

/// "AudioManager" / "Music", "Sound". The toggles (btnMusic, btnSound) are the scene's to set
/// before the first frame. Null when the sound table cannot be read (logged; the scene stays
/// silent).
AudioManager* BuildSceneAudio();

}  // namespace rf
