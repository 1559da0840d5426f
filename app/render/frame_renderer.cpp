// A whole frame, and the screenshots taken from it.
#include "app/render/frame_renderer.h"

#include <cmath>
#include "app/render/gl_api.h"

#include "app/render/png_writer.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/screen_capture.h"

namespace rf {

FrameRenderer::FrameRenderer(bool takesCaptures) : takesCaptures_(takesCaptures) {
    scene_.SetTextCache(&ui_.Texts());
    if (takesCaptures_ && Engine::HasCurrent()) ScreenCapture::SetRendererPresent(true);
}

FrameRenderer::~FrameRenderer() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

void FrameRenderer::ClaimCaptures() {
    if (takesCaptures_ && Engine::HasCurrent()) ScreenCapture::SetRendererPresent(true);
}

uint64_t FrameRenderer::CreatedResources() const {
    return scene_.MeshUploads() + scene_.BufferAllocations() + ui_.Texts().CreatedCount() + ui_.IconCount() +
           ui_.BufferAllocations();
}

void FrameRenderer::RenderToScreen(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Render(width, height);
}

void FrameRenderer::Render(int width, int height) {
    // A scene load makes no new engine, but a new session does: claim its queue each frame.
    ClaimCaptures();
    const uint64_t uploadsBefore = ui_.TextureUploads();
    // The UI pass is gathered first: when its opaque panels cover the whole screen the 3D pass
    // behind them is only cleared, not drawn, and what the large ones paint over (the banner, a
    // shop's panel, a popup's window) is left out of it.
    // The UI is laid out in the game's screen pixels; a target of the same shape but another
    // size (a half-size screenshot) shows that layout scaled rather than cut or shifted.
    int uiW = width, uiH = height;
    const int sw = Screen::Width(), sh = Screen::Height();
    if (sw > 0 && sh > 0 && height > 0 &&
        std::abs(static_cast<float>(sw) / static_cast<float>(sh) -
                 static_cast<float>(width) / static_cast<float>(height)) < 0.01f) {
        uiW = sw;
        uiH = sh;
    }
    ui_.Begin(uiW, uiH);
    ui_.DrawCanvases();
    if (overlay) overlay(ui_, uiW, uiH);
    scene_.Draw(width, height, ui_.OpenRegion(width, height));
    ui_.End();
    textureUploads_ = static_cast<int>(ui_.TextureUploads() - uploadsBefore);
    FulfilCaptures(width, height);
}

void FrameRenderer::EnsureTarget(int width, int height) {
    if (fbo_ && targetW_ == width && targetH_ == height) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return;
    }
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::LogError("the offscreen render target is incomplete");
    targetW_ = width;
    targetH_ = height;
}

void FrameRenderer::BeginOffscreenDrawing(int width, int height) {
    EnsureTarget(std::max(width, 1), std::max(height, 1));
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void FrameRenderer::EndOffscreenDrawing() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void FrameRenderer::RenderOffscreen(int width, int height) {
    EnsureTarget(std::max(width, 1), std::max(height, 1));
    Render(targetW_, targetH_);
}

std::string FrameRenderer::Screenshot(const std::filesystem::path& file, int width, int height) {
    RenderOffscreen(width, height);
    const auto px = ReadFramebuffer(targetW_, targetH_);
    std::string error = WritePng(file, targetW_, targetH_, px);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return error;
}

void FrameRenderer::FulfilCaptures(int width, int height) {
    if (!takesCaptures_ || !Engine::HasCurrent()) return;
    auto pending = ScreenCapture::TakePending();
    if (pending.empty()) return;
    const auto px = ReadFramebuffer(width, height);
    for (const CaptureRequest& r : pending) {
        std::string error = WritePng(r.path, width, height, px);
        if (error.empty()) {
            ScreenCapture::ReportDone(r.id);
            Debug::Log("screenshot written to " + r.path.string());
        } else {
            ScreenCapture::ReportFailed(r.id, error);
        }
    }
}

}  // namespace rf
