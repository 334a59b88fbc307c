#pragma once
// The backend's side of a CPU resource (a texture, a mesh, a render target). A resource owns its
// GPU object; the object frees what it holds when it dies, if the device that made it still
// lives. A resource whose object belongs to another device (or none) gets a fresh one on use.

namespace ww {

class GpuDevice;

class GpuObject {
public:
    explicit GpuObject(const GpuDevice* owner) : owner_(owner) {}
    virtual ~GpuObject() = default;
    GpuObject(const GpuObject&) = delete;  // frees backend names exactly once
    GpuObject& operator=(const GpuObject&) = delete;

    [[nodiscard]] const GpuDevice* Owner() const { return owner_; }

private:
    const GpuDevice* owner_;
};

}  // namespace ww
