// The candidate walk.
#include "track/candidates.h"

#include <algorithm>

namespace zr {
namespace {

CataloguePiece* newer(const CataloguePiece* piece) {
    return static_cast<CataloguePiece*>(piece->newer);
}

bool isStation(const CataloguePiece& piece) {
    return piece.name.find("station") != std::string::npos;
}

// The piece itself if it fits, else its first fitting sub-piece (2, 3, ...).
const CataloguePiece* fittingForm(const CataloguePiece& reference, const CataloguePiece& piece, const FitTest& fit) {
    if (fit.fits(reference, piece)) return &piece;
    for (const SceneObject* sub = piece.subPieces.newest; sub; sub = sub->older) {
        const auto* form = static_cast<const CataloguePiece*>(sub);
        if (fit.fits(reference, *form)) return form;
    }
    return nullptr;
}

}  // namespace

void refreshCandidates(Catalogue& catalogue, const CataloguePiece* reference, const FitTest& fit) {
    std::vector<CataloguePiece*>& out = catalogue.candidates;
    // At most one entry a piece, and the terminating null.
    out.assign(static_cast<size_t>(std::max(catalogue.count, catalogue.pieces.count)) + 1, nullptr);
    size_t n = 0;
    auto store = [&](const CataloguePiece* piece) { out[n++] = const_cast<CataloguePiece*>(piece); };
    for (CataloguePiece* piece = catalogue.pieces.oldest; reference && piece;) {
        const bool family = piece->nextVariant || piece->previousVariant;
        if (piece->shown && !isStation(*piece)) {
            if (const CataloguePiece* form = fittingForm(*reference, *piece, fit)) {
                store(form);
                if (family) {
                    // Served: go on after the family's last member.
                    CataloguePiece* lastMember = piece;
                    while (lastMember->nextVariant) lastMember = lastMember->nextVariant;
                    piece = newer(lastMember);
                } else {
                    piece = newer(piece);
                }
                continue;
            }
        }
        if (family && !piece->nextVariant) {
            // The current member did not fit: the newest fitting member
            // serves, and becomes current.
            for (CataloguePiece* member = piece; member; member = member->previousVariant) {
                if (const CataloguePiece* form = fittingForm(*reference, *member, fit)) {
                    store(form);
                    member->makeCurrentVariant();
                    break;
                }
            }
        }
        piece = newer(piece);
    }
    out[n] = nullptr;
    catalogue.candidateCount = static_cast<int32_t>(n);
}

}  // namespace zr
