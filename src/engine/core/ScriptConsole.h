#pragma once
// The automation console: drives the running game from JSON lines, one command per line.
//
//   {"pointer":{"phase":"down","x":120,"y":300}}   primary pointer event (pixels, origin bottom left)
//   {"click":"DealButton"}                         press and release at an object's screen centre
//   {"drag":{"from":A,"to":B}}                     press at A, move over several frames, release at B
//   {"wait":1.5} / {"frames":3}                    let game time pass
//   {"dump":"scene"} / {"dump":"state"}            print one JSON object on one line
//   {"screenshot":"out.png"}                       PNG of the next drawn frame
//   {"quit":true}
//
// Lines that cannot be read are reported with their line number and skipped; the run goes on.
// Each command runs before a frame; pointer events reach the game in that frame.

#include "engine/core/Engine.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ww {

class ScriptConsole {
public:
    // Runs one command; returns the number of frames the console waits before the next one.
    // A handler reports a bad argument by returning an error text through `error`.
    using Command = std::function<int(Engine&, const nlohmann::json& argument, std::string& error)>;
    // Turns a target ("Name" or {"cell":[x,y]} or {"x":..,"y":..}) into a screen point.
    using PointResolver = std::function<std::optional<glm::vec2>(Engine&, const nlohmann::json& target)>;
    // A named dump ({"dump":"state"}); the result is printed on one line.
    using Dump = std::function<nlohmann::json(Engine&)>;

    explicit ScriptConsole(std::ostream& out);

    void LoadLines(std::istream& in);
    void AddLine(const std::string& line);

    void RegisterCommand(const std::string& key, Command command);
    void RegisterDump(const std::string& name, Dump dump);
    // Resolvers are tried newest first; the first that answers wins.
    void AddPointResolver(PointResolver resolver);
    [[nodiscard]] std::optional<glm::vec2> ResolvePoint(Engine& engine, const nlohmann::json& target) const;

    // Called once before every frame.
    void BeforeFrame(Engine& engine);
    [[nodiscard]] bool Finished() const { return next_ >= lines_.size() && pending_.empty() && waitFrames_ <= 0; }
    [[nodiscard]] int ErrorCount() const { return errors_; }

    // Frames that a drag spends moving between its press and its release.
    int dragFrames = 12;

private:
    struct Line {
        int number;
        std::string text;
    };
    void Run(Engine& engine, const Line& line);
    void Error(int lineNumber, const std::string& message);
    void RegisterBuiltins();

    std::ostream& out_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    int waitFrames_ = 0;
    double waitUntil_ = -1.0;
    // Pointer events queued by multi-frame commands, one batch per frame.
    std::vector<std::vector<PointerEvent>> pending_;
    std::map<std::string, Command> commands_;
    std::map<std::string, Dump> dumps_;
    std::vector<PointResolver> resolvers_;
    int errors_ = 0;
    int lineCount_ = 0;
};

}  // namespace ww
