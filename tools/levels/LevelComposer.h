#pragma once
// Composes one level scene from its description: the frame, the runner's track with its elements and level-end
// wall, and the fill scene with the merge area beside it.
#include <string>
#include <vector>

#include "levels/ContentFolder.h"
#include "levels/DescriptionReader.h"
#include "levels/FramePart.h"

namespace levels {

// What every level shares, from the top of the descriptions.
struct SharedSettings {
    std::string loaderScene = "Loader";
    std::string galleryScene = "Gallery";
    std::vector<std::string> upgrades;
    FrameLook look;
    std::vector<std::string> gunIcons;  // the gun-level slider's pictures

    static SharedSettings Read(DescriptionReader& root);
};

class LevelComposer {
public:
    LevelComposer(const SharedSettings& shared, const ContentFolder& content, int number)
        : shared_(shared), content_(content), number_(number) {}

    // The scene document {"objects": [...]}; problems go to the reader's list.
    Json Compose(DescriptionReader& level);
    const std::vector<std::string>& notes() const { return notes_; }
    // Content files the level needs besides its scene (path, text).
    const std::vector<std::pair<std::string, std::string>>& files() const { return files_; }

private:
    const SharedSettings& shared_;
    const ContentFolder& content_;
    int number_;
    std::vector<std::string> notes_;
    std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace levels
