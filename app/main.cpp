// Entry point of the ringforge executable: hands the command line the front-end this build
// plays with: the desktop window and renderer when the desktop library is linked in.
#include "app/cli.h"

#if RINGFORGE_HAS_DESKTOP
#include "app/desktop/desktop_front_end.h"
#endif

int main(int argc, char** argv) {
    rf::PlayFunction play;
#if RINGFORGE_HAS_DESKTOP
    play = &rf::PlayDesktop;
    rf::SetRenderHooks(rf::DesktopRenderHooks());
    rf::SetReplayView(&rf::DesktopReplayView);
#endif
    return rf::RunCli(argc, argv, play);
}
