// FillCalibration: the cost of one plain full-screen fill on this machine's GL: a quad over
// the whole bound target, one flat colour blended at half alpha as the UI's panels are. A
// frame's time divided by it gives the frame's cost in full-screen fills, a figure that holds
// from machine to machine where milliseconds do not (bench-render prints both).
#pragma once

#include "app/render/gl_program.h"

namespace rf {

/// Returns once the GL has drawn everything asked of it so far: glFinish on the desktop. A
/// browser's gl.finish only flushes (it returns before the GPU is done), so there the read of
/// one pixel of the bound framebuffer, which must wait for the drawing, stands in for it.
void WaitForGpu();

class FillCalibration {
public:
    FillCalibration();
    ~FillCalibration();
    FillCalibration(const FillCalibration&) = delete;
    FillCalibration& operator=(const FillCalibration&) = delete;

    bool Ok() const { return program_.Ok(); }
    /// Milliseconds of one full-screen fill of the bound framebuffer (width × height): the
    /// median over `rounds` rounds of `fillsPerRound` fills, each round finished before timing.
    double MillisecondsPerFill(int width, int height, int rounds = 30, int fillsPerRound = 20);
    /// Milliseconds of a frame that draws nothing: the colour and depth clear of the bound
    /// framebuffer and the wait for it, each of `rounds` on its own (the median). On a
    /// software renderer this is a fixed cost every frame pays, whatever it draws.
    double MillisecondsPerEmptyFrame(int width, int height, int rounds = 5);
    /// Milliseconds of the cheapest frame that shows a picture: the colour and depth clear of
    /// the bound framebuffer and one opaque full-screen quad sampling a texture of the same
    /// size, each of `rounds` waited for on its own (the median). A frame over this is the
    /// frame's cost in screens of the cheapest pixels this GL can draw.
    double MillisecondsPerFloorFrame(int width, int height, int rounds = 3);

private:
    void EnsureFloorTexture(int width, int height);

    GlProgram program_;
    GlProgram floorProgram_;
    unsigned vao_ = 0;
    unsigned floorTexture_ = 0;
    int floorWidth_ = 0, floorHeight_ = 0;
};

}  // namespace rf
