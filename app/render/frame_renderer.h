// FrameRenderer: one whole frame: the 3D pass, the UI pass, the simulated ad on top, then the
// screenshots asked for during the frame. Draws into the window's framebuffer, or into its
// own offscreen target of any size (driver screenshots, tests).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/render/scene_renderer.h"
#include "app/render/ui_renderer.h"

namespace rf {

class FrameRenderer {
public:
    /// With `takesCaptures` the renderer answers the game's capture requests after each frame
    /// (a front-end drawing every frame); without it they are left to the engine's headless
    /// answer (the driver, which draws only on its screenshot command).
    explicit FrameRenderer(bool takesCaptures = true);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    bool Ok() const { return scene_.Ok() && ui_.Ok(); }

    /// Draws the engine's current state into the bound framebuffer (`width` × `height`),
    /// then writes the pending capture requests from it.
    void Render(int width, int height);
    /// Render into the window's (or the page canvas's) own framebuffer.
    void RenderToScreen(int width, int height);
    /// Renders into an offscreen target of the given size and leaves it bound for reading.
    void RenderOffscreen(int width, int height);
    /// Binds the offscreen target at this size (made or resized when needed) and clears it to
    /// transparent, for drawing that is not a whole frame (the game's icon); ReadFramebuffer
    /// reads it, EndOffscreenDrawing lets it go.
    void BeginOffscreenDrawing(int width, int height);
    void EndOffscreenDrawing();
    /// Renders offscreen at the screen's size and writes a PNG; answers an error or "".
    std::string Screenshot(const std::filesystem::path& file, int width, int height);

    /// Tells the current engine that this renderer answers its capture requests (Render does
    /// it too; call it once before the first step of a new session).
    void ClaimCaptures();

    /// Extra UI drawn over everything (the simulated ad); called inside the UI pass.
    std::function<void(UiRenderer&, int width, int height)> overlay;

    /// Draw calls of the last frame, both passes.
    int DrawCallsLastFrame() const { return scene_.DrawCallsLastFrame() + ui_.DrawCallsLastFrame(); }
    /// Texture uploads (image and sub-image calls, mipmap rebuilds) made by the last frame: none
    /// in a steady state but for a text or value seen for the first time.
    int TextureUploadsLastFrame() const { return textureUploads_; }

    SceneRenderer& Scene() { return scene_; }
    UiRenderer& Ui() { return ui_; }
    /// GPU objects made so far (meshes, text and icon textures, buffer growth): constant in a
    /// steady state.
    uint64_t CreatedResources() const;

private:
    void FulfilCaptures(int width, int height);
    void EnsureTarget(int width, int height);

    SceneRenderer scene_;
    UiRenderer ui_;
    bool takesCaptures_ = true;
    unsigned fbo_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
    int targetW_ = 0;
    int targetH_ = 0;
    int textureUploads_ = 0;
};

}  // namespace rf
