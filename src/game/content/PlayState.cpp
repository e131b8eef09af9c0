/*
 * Stores play data by region number, region 1 at entry 0; writable look-ups grow the list,
 * read-only ones return defaults beyond its end.
 */
#include "game/content/PlayState.h"

RegionPlay& PlayState::Play(const Region& region) {
    if (region.number <= 0) return scratch_;
    const auto i = static_cast<std::size_t>(region.number - 1);
    // Growing can move entries, invalidating references returned earlier.
    if (i >= play_.size()) play_.resize(i + 1);
    return play_[i];
}

const RegionPlay& PlayState::Play(const Region& region) const {
    static const RegionPlay none;
    const auto i = static_cast<std::size_t>(region.number > 0 ? region.number - 1 : 0);
    return region.number > 0 && i < play_.size() ? play_[i] : none;
}
