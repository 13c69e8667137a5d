// Catalogue reading, lookups and the banked-straight exchange.
#include "track/catalogue.h"

#include "platform/platform.h"
#include "platform/profile.h"
#include "track/catalogue_list.h"

namespace zr {
namespace {

// A plain substring test, used for stems, names and searches alike.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Links b after a as its next variant, and their sub-pieces pairwise.
void linkVariants(CataloguePiece* a, CataloguePiece* b) {
    // Sub-pieces are paired oldest to oldest and stop at the shorter list, so any extra sub-pieces
    // stay unlinked.
    a->nextVariant = b;
    b->previousVariant = a;
    CataloguePiece* x = a->subPieces.oldest;
    CataloguePiece* y = b->subPieces.oldest;
    for (; x && y; x = static_cast<CataloguePiece*>(x->newer), y = static_cast<CataloguePiece*>(y->newer)) {
        x->nextVariant = y;
        y->previousVariant = x;
    }
}

}  // namespace

Catalogue::~Catalogue() {
    // The pieces' textures belong to the dictionary; make it current while
    // they go, as their models were loaded with it.
    if (context_.engine && textures) context_.engine->setCurrentDictionary(textures.get());
    // The list is emptied before owned_ frees the pieces, so it never points at freed pieces.
    pieces = IntrusiveList<CataloguePiece>();
    owned_.clear();
    // The current dictionary is cleared only while it is still this catalogue's, so one set by
    // others is left alone.
    if (context_.engine && context_.engine->currentDictionary() == textures.get()) {
        context_.engine->setCurrentDictionary(nullptr);
    }
}

void Catalogue::load(const std::string& folder, int32_t setIndex) {
    engine::Engine& engine = *context_.engine;
    textures = std::make_unique<engine::TextureDictionary>(engine);
    textures->read(folder + "/world.txd");
    engine.setCurrentDictionary(textures.get());
    engine.setImageSearchPath(folder + "/textures/");
    const Profile profile(folder + "/blocks.ini");
    facts = readBlockSetFacts(profile, setIndex);
    const std::vector<std::string> blocks = readCatalogueList(profile, "Blocks");
    const std::vector<std::string> features = readCatalogueList(profile, "Features");
    loadSection(blocks, folder, false);
    loadSection(features, folder, true);
    // Count includes entries skipped as unloadable, so the candidate array keeps room for every
    // listed entry plus the null terminator.
    count = static_cast<int32_t>(blocks.size() + features.size());
    candidates.assign(static_cast<size_t>(count) + 1, nullptr);
    candidateCount = 0;
}

void Catalogue::loadSection(const std::vector<std::string>& entries, const std::string& folder, bool features) {
    std::string stem;
    bool haveStem = false;
    for (const std::string& value : entries) {
        auto piece = std::make_unique<CataloguePiece>(context_, folder + "/" + value + ".dff", features,
                                                      textures.get());
        if (!piece->valid()) {
            // A missing model or path is an asset fault: skip the entry.
            if (context_.engine->platform()) {
                context_.engine->platform()->debugPrinter()(("catalogue: cannot load " + value).c_str());
            }
            continue;
        }
        // For "loop-1" then "loop-2": the first sets the stem "loop" and stays shown, and the
        // second contains it, so it is hidden and linked after the newest piece. A name without a
        // dash ends the family, and a skipped entry leaves the stem as it was.
        const size_t dash = value.find_last_of('-');
        if (dash == std::string::npos) {
            haveStem = false;
        } else if (!haveStem || !contains(value, stem)) {
            stem = value.substr(0, dash);
            haveStem = true;
        } else if (pieces.newest) {
            piece->shown = 0;
            piece->subPieces.forEach([](CataloguePiece* sub) { sub->shown = 0; });
            linkVariants(pieces.newest, piece.get());
        }
        pieces.append(piece.get());
        owned_.push_back(std::move(piece));
    }
}

// Added pieces are appended without any variant linking.
CataloguePiece* Catalogue::addPiece(std::unique_ptr<CataloguePiece> piece) {
    CataloguePiece* added = piece.get();
    pieces.append(added);
    owned_.push_back(std::move(piece));
    return added;
}

CataloguePiece* Catalogue::findPieceByName(const std::string& name) const {
    // The stem runs up to the first digit ("curve2" gives "curve"); only pieces containing it are
    // checked, newest first, with their sub-pieces, by exact name.
    const size_t digit = name.find_first_of("0123456789");
    const std::string stem = digit == std::string::npos ? name : name.substr(0, digit);
    for (CataloguePiece* piece = pieces.newest; piece; piece = static_cast<CataloguePiece*>(piece->older)) {
        if (!contains(piece->name, stem)) continue;
        if (piece->name == name) return piece;
        for (CataloguePiece* sub = piece->subPieces.oldest; sub; sub = static_cast<CataloguePiece*>(sub->newer)) {
            if (sub->name == name) return sub;
        }
    }
    return nullptr;
}

CataloguePiece* Catalogue::findPieceContaining(const std::string& text) const {
    // Searching newest first means the latest piece containing the text wins.
    for (CataloguePiece* piece = pieces.newest; piece; piece = static_cast<CataloguePiece*>(piece->older)) {
        if (contains(piece->name, text)) return piece;
    }
    return nullptr;
}

CataloguePiece* Catalogue::findCandidateContaining(const std::string& text) const {
    for (CataloguePiece* candidate : candidates) {
        // The walk stops at the null terminator, so entries past candidateCount are never read.
        if (!candidate) return nullptr;
        if (contains(candidate->name, text)) return candidate;
    }
    return nullptr;
}

void Catalogue::exchangeBankedStraights(const std::string& bankedBoth, const std::string& bankedOut) {
    CataloguePiece* p = findPieceContaining(bankedBoth);
    CataloguePiece* q = findPieceContaining(bankedOut);
    // With either piece missing, or both the same, nothing changes.
    if (!p || !q || p == q) return;
    // P takes Q's place in Q's family, where Q has neighbours there (in the
    // generated sets each banked straight is a family of its own).
    CataloguePiece* before = q->previousVariant;
    CataloguePiece* after = q->nextVariant;
    // P is linked into Q's neighbours, sub-pieces pairwise too; Q leaves the family, shown, and P
    // becomes current; then the two swap places in the list.
    if (before) linkVariants(before, p);
    if (after) linkVariants(p, after);
    q->previousVariant = nullptr;
    q->nextVariant = nullptr;
    p->makeCurrentVariant();
    q->shown = 1;
    swapInList(p, q);
}

void Catalogue::swapInList(CataloguePiece* a, CataloguePiece* b) {
    // Rebuilt from the order with the two exchanged: also right at the ends.
    std::vector<CataloguePiece*> order;
    // Each piece is recorded with a and b exchanged, and the list is rebuilt by appending in that
    // order.
    pieces.forEach([&](CataloguePiece* piece) { order.push_back(piece == a ? b : piece == b ? a : piece); });
    pieces = IntrusiveList<CataloguePiece>();
    for (CataloguePiece* piece : order) pieces.append(piece);
}

std::vector<int32_t> Catalogue::currentVariants() const {
    // Flattened as each piece followed by its sub-pieces; restoreCurrentVariants reads back in the
    // same order.
    std::vector<int32_t> shown;
    pieces.forEach([&shown](const CataloguePiece* piece) {
        shown.push_back(piece->shown);
        piece->subPieces.forEach([&shown](const CataloguePiece* sub) { shown.push_back(sub->shown); });
    });
    return shown;
}

void Catalogue::restoreCurrentVariants(const std::vector<int32_t>& shown) {
    size_t i = 0;
    auto put = [&](CataloguePiece* piece) {
        // Values past the list's pieces are ignored, and a short vector leaves the remaining
        // pieces as they are.
        if (i < shown.size()) piece->shown = shown[i++];
    };
    pieces.forEach([&](CataloguePiece* piece) {
        put(piece);
        piece->subPieces.forEach(put);
    });
}

}  // namespace zr
