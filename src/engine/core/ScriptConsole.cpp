#include "engine/core/ScriptConsole.h"

#include "engine/core/Camera.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <istream>
#include <limits>
#include <ostream>

namespace ww {
namespace {

// Commands nest a few levels ({"drag":{"from":{"cell":[0,0]}}}); anything far deeper is refused
// before it is built, so that no later step recurses once per level of a hostile line.
constexpr int kMaxCommandDepth = 16;
// Error lines quote at most this much of the input they refuse.
constexpr std::size_t kEchoChars = 120;

// "a, b, c": the registered names, for error lines that suggest what would have worked.
template <class Map>
std::string KnownNames(const Map& registry) {
    std::string known;
    for (const auto& [name, _] : registry) known += (known.empty() ? "" : ", ") + name;
    return known;
}

// A pixel coordinate from a JSON number. Doubles beyond float range would be undefined to
// convert, and nothing on a screen lies that far out, so they are clamped.
float PixelCoordinate(const nlohmann::json& number) {
    constexpr double kFar = 1e9;
    const double d = number.get<double>();
    return static_cast<float>(std::isnan(d) ? 0.0 : std::clamp(d, -kFar, kFar));
}

// A whole number from JSON that must fit an int; nullopt when it is not one or does not fit.
std::optional<int> IntArgument(const nlohmann::json& number) {
    if (number.is_number_unsigned()) {
        const auto u = number.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (!number.is_number_integer()) return std::nullopt;
    const auto i = number.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
}

}  // namespace

ScriptConsole::ScriptConsole(std::ostream& out) : out_(out) {
    RegisterBuiltins();
}

void ScriptConsole::LoadLines(std::istream& in) {
    std::string text;
    while (std::getline(in, text)) AddLine(text);
}

void ScriptConsole::AddLine(const std::string& text) {
    ++lineCount_;
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos || text[first] == '#') return;  // blank lines and comments
    lines_.push_back({lineCount_, text});
}

void ScriptConsole::RegisterCommand(const std::string& key, Command command) {
    commands_[key] = std::move(command);
}
void ScriptConsole::RegisterDump(const std::string& name, Dump dump) {
    dumps_[name] = std::move(dump);
}
void ScriptConsole::AddPointResolver(PointResolver resolver) {
    resolvers_.push_back(std::move(resolver));
}

std::optional<glm::vec2> ScriptConsole::ResolvePoint(Engine& engine, const nlohmann::json& target) const {
    for (auto it = resolvers_.rbegin(); it != resolvers_.rend(); ++it) {
        if (auto p = (*it)(engine, target)) return p;
    }
    return std::nullopt;
}

void ScriptConsole::Error(int lineNumber, const std::string& message) {
    ++errors_;
    LogError("script line " + std::to_string(lineNumber) + ": " + message);
}

void ScriptConsole::BeforeFrame(Engine& engine) {
    if (!pending_.empty()) {
        for (const PointerEvent& e : pending_.front()) engine.input().Push(e);
        pending_.erase(pending_.begin());
        return;
    }
    if (waitUntil_ >= 0.0) {
        if (engine.time().unscaledTime + 1e-6 < waitUntil_) return;
        waitUntil_ = -1.0;
    }
    // A command that asked for N frames lets the next one run once N frames have been ticked.
    if (waitFrames_ > 0 && --waitFrames_ > 0) return;
    // Instant commands (dumps) run back to back; the first that takes time ends this frame's turn.
    while (next_ < lines_.size() && pending_.empty() && waitFrames_ == 0 && waitUntil_ < 0.0) {
        const Line& line = lines_[next_++];
        Run(engine, line);
    }
    if (!pending_.empty()) {
        for (const PointerEvent& e : pending_.front()) engine.input().Push(e);
        pending_.erase(pending_.begin());
    }
}

void ScriptConsole::Run(Engine& engine, const Line& line) {
    JsonReadResult read = ReadJson(line.text, {.maxDepth = kMaxCommandDepth});
    if (!read.ok) {
        Error(line.number, "not valid JSON (" + read.error + "): " + TextPreview(line.text, kEchoChars));
        return;
    }
    const nlohmann::json& j = read.value;
    if (!j.is_object() || j.size() != 1) {
        Error(line.number, "expected an object with exactly one command, e.g. {\"wait\":1}");
        return;
    }
    const std::string key = j.begin().key();
    auto it = commands_.find(key);
    if (it == commands_.end()) {
        Error(line.number, "unknown command '" + key + "' (known: " + KnownNames(commands_) + ")");
        return;
    }
    std::string error;
    int frames = 0;
    try {
        frames = it->second(engine, j.begin().value(), error);
    } catch (const std::exception& e) {
        // Typically a field of the wrong type or a missing one, read by a command that did not
        // check it: one bad line must not end the run.
        error = "bad argument " + JsonPreview(j.begin().value(), kEchoChars) + ": " + e.what();
    }
    if (!error.empty()) {
        Error(line.number, key + ": " + error);
        return;
    }
    waitFrames_ += std::max(0, frames);
}

void ScriptConsole::RegisterBuiltins() {
    RegisterCommand("wait", [this](Engine& engine, const nlohmann::json& a, std::string& error) {
        if (!a.is_number() || a.get<double>() < 0.0) {
            error = "expects a number of seconds >= 0";
            return 0;
        }
        waitUntil_ = engine.time().unscaledTime + a.get<double>();
        return 0;
    });
    RegisterCommand("frames", [](Engine&, const nlohmann::json& a, std::string& error) {
        const std::optional<int> frames = IntArgument(a);
        if (!frames || *frames < 0) {
            error = "expects a whole number of frames >= 0";
            return 0;
        }
        return *frames;
    });
    RegisterCommand("pointer", [this](Engine&, const nlohmann::json& a, std::string& error) {
        if (!a.is_object() || !a.contains("phase") || !a.contains("x") || !a.contains("y") || !a["x"].is_number() ||
            !a["y"].is_number() || !a["phase"].is_string()) {
            error = "expects {\"phase\":\"down\"|\"move\"|\"up\",\"x\":pixels,\"y\":pixels}";
            return 0;
        }
        const std::string phase = a["phase"];
        PointerEvent e;
        e.position = {PixelCoordinate(a["x"]), PixelCoordinate(a["y"])};
        const std::optional<int> finger = a.contains("finger") ? IntArgument(a["finger"]) : std::optional<int>(-1);
        if (!finger) {
            error = "\"finger\" must be a whole number (a finger id, or -1 for the mouse)";
            return 0;
        }
        e.fingerId = *finger;
        if (phase == "down")
            e.kind = PointerEvent::Kind::Down;
        else if (phase == "move")
            e.kind = PointerEvent::Kind::Move;
        else if (phase == "up")
            e.kind = PointerEvent::Kind::Up;
        else {
            error = "phase must be \"down\", \"move\" or \"up\", not \"" + phase + "\"";
            return 0;
        }
        pending_.push_back({e});
        return 0;
    });
    RegisterCommand("click", [this](Engine& engine, const nlohmann::json& a, std::string& error) {
        const auto p = ResolvePoint(engine, a);
        if (!p) {
            error = "no object " + JsonPreview(a, kEchoChars) + " on screen";
            return 0;
        }
        pending_.push_back({{PointerEvent::Kind::Down, *p, -1}});
        pending_.push_back({{PointerEvent::Kind::Up, *p, -1}});
        return 0;
    });
    RegisterCommand("drag", [this](Engine& engine, const nlohmann::json& a, std::string& error) {
        if (!a.is_object() || !a.contains("from") || !a.contains("to")) {
            error = "expects {\"from\":target,\"to\":target}";
            return 0;
        }
        const auto from = ResolvePoint(engine, a["from"]);
        const auto to = ResolvePoint(engine, a["to"]);
        if (!from || !to) {
            error = "no object " + JsonPreview(from ? a["to"] : a["from"], kEchoChars) + " on screen";
            return 0;
        }
        pending_.push_back({{PointerEvent::Kind::Down, *from, -1}});
        for (int i = 1; i <= dragFrames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(dragFrames);
            pending_.push_back({{PointerEvent::Kind::Move, *from + (*to - *from) * t, -1}});
        }
        pending_.push_back({{PointerEvent::Kind::Up, *to, -1}});
        return 0;
    });
    RegisterCommand("dump", [this](Engine& engine, const nlohmann::json& a, std::string& error) {
        const std::string what = a.is_string() ? a.get<std::string>() : "";
        auto it = dumps_.find(what);
        if (it == dumps_.end()) {
            error = "unknown dump " + JsonPreview(a, kEchoChars) + " (known: " + KnownNames(dumps_) + ")";
            return 0;
        }
        out_ << it->second(engine).dump() << '\n' << std::flush;
        return 0;
    });
    RegisterCommand("quit", [](Engine& engine, const nlohmann::json&, std::string&) {
        engine.RequestQuit();
        return 0;
    });
    RegisterDump("scene", [](Engine& engine) { return engine.DumpScene(); });

    // Raw pixels, or a scene object's world position seen through the main camera.
    AddPointResolver([](Engine& engine, const nlohmann::json& t) -> std::optional<glm::vec2> {
        if (t.is_object() && t.contains("x") && t.contains("y") && t["x"].is_number() && t["y"].is_number()) {
            return glm::vec2(PixelCoordinate(t["x"]), PixelCoordinate(t["y"]));
        }
        if (!t.is_string()) return std::nullopt;
        SceneObject* o = engine.Find(t.get<std::string>());
        Camera* cam = Camera::Main();
        if (!o || !cam) return std::nullopt;
        const glm::vec3 s = cam->WorldToScreenPoint(o->Position());
        if (s.z <= 0.0f) return std::nullopt;
        return glm::vec2(s);
    });
}

}  // namespace ww
