#pragma once
// The gallery scene: every template of the list given in the descriptions, laid out in rows on a plain floor under
// a camera that looks down on them, each with its name, for reviewing the art side by side.
#include <string>
#include <vector>

#include "levels/ContentFolder.h"
#include "levels/DescriptionReader.h"

namespace levels {

class GalleryComposer {
public:
    explicit GalleryComposer(const ContentFolder& content) : content_(content) {}

    // `list` is the descriptions' "gallery" value: {"columns": N, "spacing": S, "templates": [names]}.
    Json Compose(const Json& list, Problems& problems);
    const std::vector<std::string>& notes() const { return notes_; }

private:
    const ContentFolder& content_;
    std::vector<std::string> notes_;
};

}  // namespace levels
