#pragma once
// The application's icon: a chisel over a turned wooden disc, painted at start-up.

#include <cstdint>
#include <vector>

namespace ww {

// RGBA8 rows bottom-up, `size` x `size`.
[[nodiscard]] std::vector<std::uint8_t> DrawAppIcon(int size);

}  // namespace ww
