/*
 * Turns the text of the level descriptions into a list of output files held in memory: templates,
 * meshes, scenes and the build list. Generate reads the shared settings first, passes them to the
 * composer for each level's mode, then composes the ball clicker, modes and gallery scenes.
 * Readers and composers report into one Problems list, and no file reaches the result unless that
 * list is empty. Only then does a second pass lay out the end wall in the texts that need one and
 * move them to the result.
 */
#include "levels/Generator.h"

#include <set>

#include "levels/ArcadeIdleComposer.h"
#include "levels/BallClickerComposer.h"
#include "levels/DescriptionReader.h"
#include "levels/GalleryComposer.h"
#include "levels/LevelComposer.h"
#include "levels/MergeRunnerComposer.h"
#include "levels/ModesComposer.h"
#include "levels/RunnerVariant.h"
#include "wall/WallSceneWriter.h"

namespace levels {
namespace {

std::string SceneText(const Json& scene) { return scene.dump(2) + "\n"; }

// Lays out the level-end wall into the composed scene; its fill materials join the output once.
bool LayOutWall(const std::string& file, std::string& text, const ContentFolder& content, GenerateResult& out,
                std::set<std::string>& written) {
    wall::ContentReader reader{[&](const std::string& n) { return content.Template(n); },
                               [&](const std::string& n) { return content.Asset(n); }};
    wall::SceneWriteResult w = wall::WriteWall(text, file, reader);
    if (!w.ok) {
        // On failure the text stays as it was and the errors are added to those of earlier scenes.
        out.errors.insert(out.errors.end(), w.errors.begin(), w.errors.end());
        return false;
    }
    text = w.text;
    // The caller passes the same set for every scene, so a material that two walls both produce is
    // output once, with the text from the first of them. Scene paths are not entered in the set.
    for (const wall::GeneratedFile& f : w.files)
        if (written.insert(f.path).second) out.files.push_back({f.path, f.text});
    return true;
}

}  // namespace

GenerateResult Generate(const std::string& descriptionText, const std::string& descriptionFile,
                        const ContentFolder& content) {
    GenerateResult out;
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // the next check catches.
    Json doc = Json::parse(descriptionText, nullptr, false);
    Problems problems(descriptionFile);
    if (doc.is_discarded()) {
        out.errors.push_back(descriptionFile + ": not valid JSON");
        return out;
    }

    std::vector<OutputFile> scenes;
    std::vector<std::string> buildList, levelScenes;
    {
        DescriptionReader root(doc, "", problems);
        if (!root.ok()) {
            out.errors = problems.list();
            return out;
        }
        // The level composers take this object by reference, so it has to outlive the loop, and
        // gunIcons must be filled in below before the first level is composed.
        SharedSettings shared = SharedSettings::Read(root);
        // The loader and the modes screen come first; the mode scenes outside the level rotation follow the levels.
        const std::string modesScene = root.Text("modesScene", "Modes");
        const std::string ballClickerScene = root.Text("ballClickerScene", "Ball Clicker");
        buildList = {shared.loaderScene, modesScene};

        RunnerVariant runner(root.Raw("guns"), root.Int("runCans", 6), "/guns", problems);
        std::string runnerText = runner.Template(content, problems);
        if (!runnerText.empty()) scenes.push_back({std::string("templates/") + RunnerVariant::kTemplate + ".json", runnerText});
        for (auto& [path, text] : runner.GunMeshes()) scenes.push_back({path, text});
        shared.gunIcons = runner.GunIcons();

        const Json& levels = root.Raw("levels");
        // Reported without returning: the loop's own array check makes it run zero times, and the
        // other scenes are still composed so that their problems show in the same run.
        if (!levels.is_array() || levels.empty()) problems.Add("/levels", "expected a list of levels");
        // A level's scene is named by its place in the list ("Level 4" is the fourth level, whatever its mode); a
        // runner level's track and scenery follow its own count among the runner levels, so a level of another mode
        // put between them renames the later runner scenes without changing them.
        int runnerLevels = 0;
        bool mergeRunnerFiles = false;
        for (size_t i = 0; levels.is_array() && i < levels.size(); ++i) {
            DescriptionReader level(levels[i], "/levels/" + std::to_string(i), problems);
            if (!level.ok()) continue;
            // For the modes runner, mergeRunner, runner the scenes are "Level 1", "Level 2" and
            // "Level 3", while the two runner composers receive the numbers 1 and 2.
            const int place = static_cast<int>(i) + 1;
            const std::string mode = level.Text("mode", "runner");
            Json scene;
            if (mode == "runner") {
                LevelComposer composer(shared, content, ++runnerLevels);
                scene = composer.Compose(level);
                out.notes.insert(out.notes.end(), composer.notes().begin(), composer.notes().end());
                for (const auto& [path, text] : composer.files()) scenes.push_back({path, text});
            } else if (mode == "mergeRunner") {
                MergeRunnerComposer composer(shared);
                scene = composer.Compose(level);
                // The shared files do not depend on the level, so the first level of this mode
                // adds them and later ones would only repeat the same paths.
                if (!mergeRunnerFiles) {
                    mergeRunnerFiles = true;
                    for (const auto& [path, text] : MergeRunnerComposer::SharedFiles()) scenes.push_back({path, text});
                }
            } else if (mode == "arcadeIdle") {
                scene = ArcadeIdleComposer().Compose(level, shared.upgrades, shared.look);
            } else {
                problems.Add(level.PathOf("mode"), "unknown level mode \"" + mode + "\" (known: runner, mergeRunner, arcadeIdle)");
                continue;
            }
            std::string name = "Level " + std::to_string(place);
            scenes.push_back({"scenes/" + name + ".json", SceneText(scene)});
            buildList.push_back(name);
            levelScenes.push_back(name);
        }

        buildList.push_back(ballClickerScene);
        buildList.push_back(shared.galleryScene);
        BallClickerComposer ballClicker;
        scenes.push_back({"scenes/" + ballClickerScene + ".json",
                          SceneText(ballClicker.Compose(root.Raw("ballClicker"), shared.upgrades, shared.look, problems))});
        ModesComposer modes;
        // The modes composer is given the build list, so it runs after the last scene name has
        // been added.
        scenes.push_back({"scenes/" + modesScene + ".json",
                          SceneText(modes.Compose(root.Raw("modes"), buildList, shared.look.sky, problems))});

        GalleryComposer gallery(content);
        scenes.push_back({"scenes/" + shared.galleryScene + ".json", SceneText(gallery.Compose(root.Raw("gallery"), problems))});
        out.notes.insert(out.notes.end(), gallery.notes().begin(), gallery.notes().end());
    }
    // Tested after all scenes are composed, so one run reports everything it found. The notes are
    // kept, but files stays empty.
    if (!problems.empty()) {
        out.errors = problems.list();
        return out;
    }

    std::set<std::string> written;
    for (OutputFile& s : scenes) {
        // The quoted name in the text marks a scene that holds an end wall. If its layout fails,
        // the scene is dropped and the loop goes on to collect the errors of other walls; ok then
        // ends false although files has entries, so callers must test ok first.
        if (s.text.find("\"EndGameManager\"") != std::string::npos && !LayOutWall(s.path, s.text, content, out, written))
            continue;
        out.files.push_back(std::move(s));
    }
    // The loader and the gallery are not levels: the scene choice counts only the marked scenes.
    Json build = {{"scenes", buildList}, {"levels", levelScenes}};
    out.files.push_back({"build.json", build.dump(2) + "\n"});
    out.ok = out.errors.empty();
    return out;
}

}  // namespace levels
