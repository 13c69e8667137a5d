// The experience stage: circuit, site, model, world, for each block set and
// the level that goes with it.
#include "experience/experience_stage.h"

#include "blocksets/block_set_style.h"
#include "experience/circuit.h"
#include "experience/experience_model.h"
#include "experience/experience_site.h"
#include "experience/experience_world.h"

#include "engine/model_file.h"

namespace assetgen {
namespace {

namespace bs = blocksets;
namespace ex = experience;
namespace lv = levels;

// Writes the three coaster files into blocksets/<style name>/features: the full model, the low
// model in low1, and the animation built from the circuit's frames. The first failing step returns
// false through log.fail, and later files are not attempted.
bool writeCoaster(const std::filesystem::path& outDir, const bs::BlockSetStyle& style, const ex::Circuit& circuit,
                  const ex::ExperienceSite& site, AssetLog& log) {
    const std::filesystem::path folder = outDir / "blocksets" / style.name / "features";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return log.fail({"cannot create ", folder.string(), ": ", error.message()});
    // The model builder samples terrain height at any (x, z) through this lambda. It holds site by
    // reference, so it must not be kept after this call returns.
    const auto ground = [&site](float x, float z) { return site.groundAt(x, z); };
    const auto model = ex::buildExperienceModel(style, circuit, ground);
    const std::filesystem::path dff = folder / "experience1.dff";
    if (!zr::engine::writeModelFile(dff.string(), *model)) return log.fail({"cannot write ", dff.string()});
    const std::filesystem::path low = folder / "low1" / "experience1.dff";
    std::filesystem::create_directories(low.parent_path(), error);
    // The same error_code receives the low1 folder creation, so a failure to create the folder and
    // a failure to write the file give the same message.
    if (error || !zr::engine::writeModelFile(low.string(), *ex::buildExperienceLowModel(style, circuit))) {
        return log.fail({"cannot write ", low.string()});
    }
    const std::filesystem::path anm = folder / "experience1.anm";
    if (!zr::engine::writeAnimationFile(anm.string(), bs::toAnimation(circuit.frames))) {
        return log.fail({"cannot write ", anm.string()});
    }
    // The three files are counted together, and only once every write has succeeded.
    log.filesWritten += 3;
    return true;
}

// Planning the site needs the finished circuit, so the circuit is built first. Whichever builder
// fails fills error for the message. Because of the && below, the world is written only if the
// coaster was written.
bool writeExperience(const std::filesystem::path& outDir, const bs::BlockSetStyle& style, const lv::LevelStyle& level,
                     AssetLog& log) {
    std::string error;
    const std::optional<ex::Circuit> circuit = ex::buildCircuit(style, &error);
    if (!circuit) return log.fail({"experience coaster of ", style.name, ": ", error});
    const std::optional<ex::ExperienceSite> site = ex::planSite(level, style, *circuit, &error);
    if (!site) return log.fail({"experience world of ", level.name, ": ", error});
    return writeCoaster(outDir, style, *circuit, *site, log) &&
           ex::writeExperienceWorld(outDir / "levels" / level.name, level, *site, log);
}

}  // namespace

// Pairs the n-th block set with the n-th level and ignores any extra entries in the longer list.
// For example, 3 block sets and 2 levels give 2 experiences. The loop stops at the first pair that
// fails.
bool writeExperiences(const std::filesystem::path& outDir, AssetLog& log) {
    const auto& sets = bs::blockSetStyles();
    const auto& levels = lv::levelStyles();
    for (size_t n = 0; n < sets.size() && n < levels.size(); ++n) {
        if (!writeExperience(outDir, sets[n], levels[n], log)) return false;
    }
    return true;
}

}  // namespace assetgen
