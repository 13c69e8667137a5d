// The fuzz targets' rules: a broken rule stops the run with the target's
// and the rule's names.
#pragma once

#include <cerrno>
#include <cstdio>

namespace zr::fuzz {

inline void check(bool ok, const char* rule) {
    if (ok) return;
    std::fprintf(stderr, "%s: broken: %s\n", program_invocation_short_name, rule);
    __builtin_trap();
}

}  // namespace zr::fuzz
