// Block copies.
#include "track/track_block.h"

#include "camera/alpha_sorter.h"

namespace zr {

TrackBlock::TrackBlock(SceneContext& context, const TrackBlock& source) : SceneObject(context, "") {
    // The clone gives the copy its own model rather than sharing the source's.
    if (source.model) model = source.model->clone();
    name = source.name;
    // The part is looked up again in the clone, so lodPart points into this block's own model.
    lodPart = model && source.lodPart ? model->findPart("track") : nullptr;
    levelCount = source.levelCount;
    entryBank = source.entryBank;
    exitBank = source.exitBank;
    chain = source.chain;
    legsOffset = source.legsOffset;
    carMarker = source.carMarker;
    pathFrames = source.pathFrames;
    // The copy starts hidden and unmarked, whatever the source's state was.
    shown = 0;
    featureMark = 0;
    joinSorter(false);
    hookAnimatedTextures();
}

uint64_t TrackBlock::nextSerial() {
    // Shared by every block; the first call returns 1.
    static uint64_t last = 0;
    return ++last;
}

void TrackBlock::setBlockPosition(const glm::vec3& p) {
    if (!model || !model->root()) return;
    glm::mat4& local = model->root()->local;
    // Only the translation column is replaced, so the root's rotation is kept.
    local[3] = glm::vec4(p, 1.0f);
    movedInWorld();
}

void TrackBlock::setSeeThrough(bool seeThrough) {
    // How much of the block a see-through block shows (of 255).
    constexpr uint8_t kSeeThroughAlpha = 90;
    AlphaSorter* sorter = context_.alphaSorter;
    // Returning when nothing changes stops a second call from saving the parts twice, which would
    // overwrite the real alphas on restore.
    if (!model || seeThrough == this->seeThrough()) return;
    if (seeThrough) {
        for (const auto& part : model->atomics()) {
            // Saved so that turning see-through off can restore the render callback, the sorter
            // registration and each material's alpha.
            SavedPart kept{part.get(), part->renderCallback, sorter && sorter->registered(part.get()), {}};
            for (engine::Material& material : part->geometry->materials) {
                kept.alphas.push_back(material.colour.a);
                // Alphas are only lowered, never raised: a material already at 40 stays at 40.
                material.colour.a = std::min(material.colour.a, kSeeThroughAlpha);
            }
            saved_.push_back(std::move(kept));
        }
        if (sorter) {
            sorter->registerModel(*model);
            sorter->mark(*model, true);
        }
        return;
    }
    for (SavedPart& kept : saved_) {
        auto& materials = kept.atomic->geometry->materials;
        for (size_t i = 0; i < materials.size() && i < kept.alphas.size(); ++i) materials[i].colour.a = kept.alphas[i];
        kept.atomic->renderCallback = std::move(kept.callback);
        // Only parts that were not registered before are unregistered.
        if (sorter && !kept.registered) sorter->unregisterPart(kept.atomic);
    }
    saved_.clear();
}

}  // namespace zr
