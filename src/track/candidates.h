// The candidate array: which catalogue pieces may follow the last block.
// The catalogue is walked oldest to newest; a standalone piece is offered
// when it (or one of its taller sub-pieces) fits; a variant family is
// served once, by its current member if that fits, else by its newest
// fitting member, which then becomes current.
#pragma once

#include "track/catalogue.h"
#include "track/fit_test.h"

namespace zr {

// Rebuilds catalogue.candidates (null-terminated) for the track whose last
// block was made from reference; no reference (a block the set lacks)
// leaves the array empty.
void refreshCandidates(Catalogue& catalogue, const CataloguePiece* reference, const FitTest& fit);

}  // namespace zr
