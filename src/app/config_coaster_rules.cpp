// What a coaster file may name: the settings' lists, and the car designs
// whose lead car is on disk. Apart from the settings reading, which needs
// nothing but the profile.
#include "app/config.h"

#include "platform/file_system.h"
#include "ride/car.h"

namespace zr {

CoasterFileRules coasterFileRules(const std::vector<std::string>& levels, const std::vector<std::string>& blockSets,
                                  const std::string& currentBlockSet) {
    CoasterFileRules rules;
    rules.worlds = levels;
    rules.blockSets = blockSets;
    rules.currentBlockSet = currentBlockSet;
    rules.carDesignExists = [](const std::string& blockSet, int32_t design) {
        return fs::fileExists(Car::leadCarPath(blockSet, design));
    };
    return rules;
}

}  // namespace zr
