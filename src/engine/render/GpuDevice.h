#pragma once
// The backend interface behind the renderer: one GL implementation, one null implementation that
// keeps the CPU-side bookkeeping. Everything above it (renderer, components, Graphics) is shared.

#include <cstdint>

namespace ww {

class GpuDevice {
public:
    virtual ~GpuDevice() = default;
    [[nodiscard]] virtual bool IsNull() const = 0;
};

}  // namespace ww
