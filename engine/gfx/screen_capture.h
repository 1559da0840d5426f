// ScreenCapture: screenshots asked for by the game and taken by whichever front-end draws.
// The game queues a file path; after drawing a frame, the front-end takes the pending
// requests, writes the files and reports each one done or failed. Where nothing draws (a
// headless run) every request fails at the end of its frame, with an error in the log.
//
//   game:      ScreenCapture::CaptureScreenshot(path)          -> request id
//   front-end: ScreenCapture::SetRendererPresent(true) once; each frame after drawing:
//              for (auto& r : ScreenCapture::TakePending()) ... ReportDone(r.id) / ReportFailed(r.id, why)
//   anyone:    ScreenCapture::Status(id)
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace rf {

enum class CaptureStatus { Unknown, Pending, Taken, Done, Failed };

struct CaptureRequest {
    uint64_t id = 0;
    std::filesystem::path path;
    CaptureStatus status = CaptureStatus::Pending;
    std::string error;
};

/// The per-engine queue behind ScreenCapture (ticked at the end of every frame).
class ScreenCaptureQueue : public EngineSystem {
public:
    static constexpr Phase kPhase = Phase::EndOfFrame;
    void Tick() override;

private:
    friend class ScreenCapture;
    CaptureRequest* Find(uint64_t id);
    std::deque<CaptureRequest> requests_;  // recent ones, oldest first
    bool rendererPresent_ = false;
    uint64_t nextId_ = 1;
};

class ScreenCapture {
public:
    /// Queues a capture of the next drawn frame to `file` (PNG); answers the request id.
    static uint64_t CaptureScreenshot(const std::filesystem::path& file);
    static CaptureStatus Status(uint64_t id);
    /// The failure reason of a failed request (empty otherwise).
    static std::string Error(uint64_t id);

    // ---- front-end side --------------------------------------------------------------------
    static void SetRendererPresent(bool present);
    static std::vector<CaptureRequest> TakePending();
    static void ReportDone(uint64_t id);
    static void ReportFailed(uint64_t id, const std::string& error);
};

}  // namespace rf
