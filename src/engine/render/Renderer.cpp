#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/GpuDevice.h"
#include "engine/render/Window.h"

#include <algorithm>

namespace ww {

namespace {

std::vector<Renderer*>& LiveRenderers() {
    static std::vector<Renderer*> live;
    return live;
}

class StubNullDevice final : public GpuDevice {
public:
    bool IsNull() const override { return true; }
};

}  // namespace

Renderer::Renderer(std::unique_ptr<GpuDevice> device) : device_(std::move(device)) { LiveRenderers().push_back(this); }

Renderer::~Renderer() {
    auto& live = LiveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Renderer* Renderer::Current() { return LiveRenderers().empty() ? nullptr : LiveRenderers().back(); }

std::unique_ptr<Renderer> Renderer::CreateGL(Window&) {
    LogError("Renderer: the GL backend is not available in this build");
    return nullptr;
}

std::unique_ptr<Renderer> Renderer::CreateNull() {
    return std::unique_ptr<Renderer>(new Renderer(std::make_unique<StubNullDevice>()));
}

bool Renderer::IsNull() const { return device_->IsNull(); }

void Renderer::Render(Engine& engine) {
    frameWidth_ = engine.screen().width;
    frameHeight_ = engine.screen().height;
    stats_ = {};
    ++framesDrawn_;
    if (!pendingScreenshot_.empty()) {
        SaveScreenshot(pendingScreenshot_);
        pendingScreenshot_.clear();
    }
}

bool Renderer::SaveScreenshot(const std::string& pngPath) {
    LogError("Renderer: cannot save screenshot " + pngPath + ": the headless renderer draws no pixels");
    return false;
}

void Renderer::RequestScreenshot(const std::string& pngPath) { pendingScreenshot_ = pngPath; }

std::vector<std::uint8_t> Renderer::ReadFramePixels() const { return {}; }

void Renderer::RenderCamera(Engine&, Camera&, RenderTexture*, bool) {}

}  // namespace ww
