#pragma once
// The backend's side of a CPU resource (a texture, a mesh, a render target). A resource owns its
// GPU object; the object frees what it holds when it dies, but only while the device that made it
// still lives (its context is gone otherwise). A resource whose object was made by another device
// gets a fresh one on first use there: devices are told apart by serial, never by address.

#include <cstdint>
#include <memory>

namespace ww {

class GpuObject {
public:
    GpuObject(std::uint64_t deviceSerial, std::weak_ptr<void> deviceAlive)
        : deviceSerial_(deviceSerial), deviceAlive_(std::move(deviceAlive)) {}
    virtual ~GpuObject() = default;
    GpuObject(const GpuObject&) = delete;  // frees backend names exactly once
    GpuObject& operator=(const GpuObject&) = delete;

    [[nodiscard]] std::uint64_t DeviceSerial() const { return deviceSerial_; }
    [[nodiscard]] bool DeviceAlive() const { return !deviceAlive_.expired(); }

private:
    std::uint64_t deviceSerial_;
    std::weak_ptr<void> deviceAlive_;
};

}  // namespace ww
