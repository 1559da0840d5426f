// ScreenShot: the developer's screenshot key. When K goes down it asks for a capture of the
// frame into the persistent data folder, under one fixed file name (a second press overwrites
// the first picture), and logs the path. Where no K key exists nothing ever happens.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace rf {

// - imageName is a plain file name without extension; one with a folder part or empty falls
//   back to the default (logged once), so the picture always lands in the data folder.
class ScreenShot : public Component {
    RF_COMPONENT(ScreenShot)
public:
    static void Describe(Description<ScreenShot>& d);
    static constexpr const char* kDefaultImageName = "ringforge-screenshot";

    std::string imageName = kDefaultImageName;

    /// Where the next capture goes: data folder / imageName + ".png".
    std::string ImagePath();

    void Update() override;

private:
    bool reportedBadName_ = false;
};

}  // namespace rf
