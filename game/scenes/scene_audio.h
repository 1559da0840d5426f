// The per-scene sound service as the scenes build it: the AudioManager with its music and
// effect sources and its effect list from the sound table the session installed.
#pragma once

namespace rf {

class AudioManager;

/// "AudioManager" / "Music", "Sound". The toggles (btnMusic, btnSound) are the scene's to set
/// before the first frame. Without an installed table (logged) the manager plays nothing.
AudioManager* BuildSceneAudio();

}  // namespace rf
