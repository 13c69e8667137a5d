// The benchmarks' long track, laid by the editing operations after the
// blocks already there (the station): rows of level straights across the
// building area joined by U-turns, four rows outwards on the ground, a
// lift, then rows back over them high up, so the track ends in the open
// above the ground near the station.
#pragma once

#include "editor/track_editor.h"
#include "track/catalogue.h"
#include "track/coaster.h"

#include <string>

namespace zr::bench {

// chained: every straight and curve of the rows on the chain. False with
// the reason when the block set lacks one of the pieces.
inline bool layLongTrack(TrackEditor& editor, const Catalogue& catalogue, const Coaster& coaster, int blocks,
                         bool chained, std::string* why) {
    constexpr int kFirstRow = 13;
    constexpr int kRowStraights = 30;
    constexpr int kGroundRows = 4;
    auto find = [&](const char* text) {
        const CataloguePiece* piece = catalogue.findPieceContaining(text);
        if (!piece && why->empty()) *why = std::string("no ") + text + " in the block set";
        return piece;
    };
    const CataloguePiece* straight = find(chained ? "liftstraight-d1.dff" : "/straight-d1.dff");
    const CataloguePiece* left = find(chained ? "liftleftcurve-d1.dff" : "/leftcurve-d1.dff");
    const CataloguePiece* right = find(chained ? "liftrightcurve-d1.dff" : "/rightcurve-d1.dff");
    const CataloguePiece* liftUp = find("liftstraight-f1.dff");
    const CataloguePiece* lift = find("lifthillUc-c1.dff");
    const CataloguePiece* liftTop = find("lifthillUc-a1.dff");
    if (!why->empty()) return false;
    auto append = [&](const CataloguePiece* piece, int count) {
        for (int i = 0; i < count && coaster.blocks.count < blocks; ++i) editor.appendBlock(*piece, false);
    };
    append(right, 2);
    append(straight, kFirstRow);
    // Heading -X, a left U-turn steps the rows towards +Z.
    for (int row = 0; row < kGroundRows; ++row) {
        append(row % 2 == 0 ? left : right, 4);
        append(straight, kRowStraights);
    }
    append(liftUp, 1);
    append(lift, 3);
    append(liftTop, 1);
    append(straight, 1);
    for (int row = 0; coaster.blocks.count < blocks; ++row) {
        append(row % 2 == 0 ? right : left, 4);
        append(straight, kRowStraights);
    }
    editor.refreshCandidates();
    return coaster.blocks.count == blocks;
}

}  // namespace zr::bench
