// ScreenCapture: the request queue and its headless answer.
#include "engine/gfx/screen_capture.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {

namespace {
constexpr std::size_t kKeptRequests = 64;
ScreenCaptureQueue& Queue() { return Engine::Current().GetSystem<ScreenCaptureQueue>(); }
}  // namespace

CaptureRequest* ScreenCaptureQueue::Find(uint64_t id) {
    for (auto& r : requests_)
        if (r.id == id) return &r;
    return nullptr;
}

void ScreenCaptureQueue::Tick() {
    if (rendererPresent_) return;
    for (auto& r : requests_) {
        if (r.status != CaptureStatus::Pending) continue;
        r.status = CaptureStatus::Failed;
        r.error = "no renderer: screenshots need the desktop front-end";
        Debug::LogError(fmt::format("screenshot {} not written: {}", r.path.string(), r.error));
    }
}

uint64_t ScreenCapture::CaptureScreenshot(const std::filesystem::path& file) {
    auto& q = Queue();
    CaptureRequest r;
    r.id = q.nextId_++;
    r.path = file;
    q.requests_.push_back(r);
    while (q.requests_.size() > kKeptRequests && q.requests_.front().status != CaptureStatus::Pending &&
           q.requests_.front().status != CaptureStatus::Taken)
        q.requests_.pop_front();
    return r.id;
}

CaptureStatus ScreenCapture::Status(uint64_t id) {
    const CaptureRequest* r = Queue().Find(id);
    return r ? r->status : CaptureStatus::Unknown;
}

std::string ScreenCapture::Error(uint64_t id) {
    const CaptureRequest* r = Queue().Find(id);
    return r ? r->error : std::string();
}

void ScreenCapture::SetRendererPresent(bool present) { Queue().rendererPresent_ = present; }

std::vector<CaptureRequest> ScreenCapture::TakePending() {
    std::vector<CaptureRequest> out;
    for (auto& r : Queue().requests_)
        if (r.status == CaptureStatus::Pending) {
            r.status = CaptureStatus::Taken;
            out.push_back(r);
        }
    return out;
}

void ScreenCapture::ReportDone(uint64_t id) {
    if (CaptureRequest* r = Queue().Find(id)) {
        r->status = CaptureStatus::Done;
        r->error.clear();
    }
}

void ScreenCapture::ReportFailed(uint64_t id, const std::string& error) {
    if (CaptureRequest* r = Queue().Find(id)) {
        r->status = CaptureStatus::Failed;
        r->error = error;
        Debug::LogError(fmt::format("screenshot {} not written: {}", r->path.string(), error));
    }
}

}  // namespace rf
