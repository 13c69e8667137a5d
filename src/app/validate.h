// `zephyrail validate FILE.txt...`: each saved coaster test-ridden headless
// exactly as the Ride command rides it (its level's world and objects, its
// block set, the train, the collision test; no window, no sound), with one
// JSON object per file on a line of its own. Fixed steps, no clock and no
// randomness: the same files print the same bytes on every run.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zr {

struct ValidateOptions {
    std::vector<std::string> files;
    std::string telemetryPath;  // one row per step of the (single) file's run
    std::string plotPath;       // the run as a picture
};

// Parses the words after "validate"; false with the reason.
bool parseValidateOptions(const std::vector<std::string>& words, ValidateOptions* options, std::string* error);

// Runs from the folder holding data/; relative paths are taken from
// startDirectory. Returns 0 when every file passed, 1 when a run failed,
// 2 when a file could not be read or used (it is reported as "invalid").
int validateCoasters(const ValidateOptions& options, const std::string& startDirectory, std::ostream& out,
                     std::ostream& err);

}  // namespace zr
