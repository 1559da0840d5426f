// The K key's screenshot into the data folder.
#include "game/ui/screen_shot.h"

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/gfx/screen_capture.h"

namespace rf {

RF_COMPONENT_IMPL(ScreenShot)

void ScreenShot::Describe(Description<ScreenShot>& d) { d.Field("imageName", &ScreenShot::imageName); }

std::string ScreenShot::ImagePath() {
    std::string name = imageName;
    const bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
                       name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
    if (!plain) {
        if (!reportedBadName_) {
            reportedBadName_ = true;
            Debug::LogError(
                fmt::format("ScreenShot: \"{}\" is not a plain file name; using \"{}\"", name, kDefaultImageName),
                this);
        }
        name = kDefaultImageName;
    }
    return (Application::PersistentDataPath() / (name + ".png")).string();
}

void ScreenShot::Update() {
    if (!Input::GetKeyDown(KeyCode::K)) return;
    const std::string path = ImagePath();
    ScreenCapture::CaptureScreenshot(path);
    Debug::Log(path);
}

}  // namespace rf
