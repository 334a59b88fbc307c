// Material properties, shader registration and per-renderer overrides.

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ww::test {
namespace {

// A property is a name with one value of one kind. Each getter returns the value only if the kind
// matches, and otherwise a fallback: the second argument for floats, null for textures.
TEST(MaterialProperties, EachKindReadsBackAndMissingOnesFallBack) {
    MaterialProperties p;
    p.SetFloat("_Peeling", 0.5f);
    p.SetColor("_Color", glm::vec4(1, 0, 0, 1));
    p.SetVector("_BrushUVRect", glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    p.SetMatrix("_PMatrix", glm::mat4(2.0f));
    auto tex = Texture::Solid(1, 1, glm::vec4(1));
    p.SetTexture("_BaseMap", tex);
    EXPECT_EQ(p.GetFloat("_Peeling"), 0.5f);
    EXPECT_EQ(p.GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(p.GetVector("_BrushUVRect"), glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(p.GetMatrix("_PMatrix"), glm::mat4(2.0f));
    EXPECT_EQ(p.GetTexture("_BaseMap"), tex);
    EXPECT_EQ(p.GetFloat("_Missing", 7.0f), 7.0f);
    EXPECT_EQ(p.GetTexture("_Peeling"), nullptr) << "a float is no texture";

    p.SetTexture("_Peeling", nullptr);  // a name changes kind when set again
    EXPECT_EQ(p.Find("_Peeling")->kind, MaterialProperties::Kind::Texture);

    // Setting a render texture stores its colour texture, so reading the property gives an
    // ordinary texture back.
    auto rt = RenderTexture::Make(4, 4);
    p.SetTexture("_PaintTex", *rt);
    EXPECT_EQ(p.GetTexture("_PaintTex"), rt->ColorTexture());
}

// Ids stand for names: the same name gives the same id wherever and on whichever thread it is
// made (art is prepared on worker threads), and different names never share one.
TEST(PropertyId, OneIdPerNameOnEveryThread) {
    const std::vector<std::string> names{"_Color", "_MainTex", "_PropertyIdTest/A", "_PropertyIdTest/B", ""};
    // One slot per thread, sized before the threads start. Each thread holds a reference to its
    // own slot and needs no lock for its results; growing the outer vector later would leave those
    // references dangling.
    std::vector<std::vector<std::uint32_t>> seen(4);
    std::vector<std::thread> threads;
    for (auto& ids : seen) {
        threads.emplace_back([&names, &ids] {
            for (const std::string& n : names) ids.push_back(PropertyId(n).Index());
        });
    }
    // Joining comes before any read of `seen`, since the workers write to it until they end.
    for (auto& t : threads) t.join();
    for (const auto& ids : seen) EXPECT_EQ(ids, seen.front());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(PropertyId(names[i]).Name(), names[i]);
        // Starting at i + 1 compares each pair of names once and skips comparing a name with
        // itself.
        for (std::size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(PropertyId(names[i]), PropertyId(names[j]));
    }
    EXPECT_EQ(PropertyId(""), PropertyId()) << "no name is the default id";
}

TEST(Material, ReadsFallBackOnTheShaderDefaults) {
    Material lit("Lit");
    // Nothing is set on the material yet, so 0.25 and white come from the shader's own defaults.
    EXPECT_EQ(lit.GetFloat("_Specular"), 0.25f);
    EXPECT_EQ(lit.GetColor("_Color"), glm::vec4(1.0f));
    // Zero is a real value here: once set it must win over the default of 0.25 and not be taken
    // for "unset".
    lit.SetFloat("_Specular", 0.0f);
    EXPECT_EQ(lit.GetFloat("_Specular"), 0.0f);
    EXPECT_EQ(lit.RenderQueue(), kRenderQueueOpaque);
    EXPECT_EQ(Material("Transparent").RenderQueue(), kRenderQueueTransparent);
    // A queue set on the material takes precedence over the one its shader asks for.
    lit.renderQueue = 2600;
    EXPECT_EQ(lit.RenderQueue(), 2600);

    Material copy = lit;
    copy.SetFloat("_Specular", 1.0f);
    EXPECT_EQ(lit.GetFloat("_Specular"), 0.0f) << "a copy is independent";
}

TEST(ShaderLibrary, BuiltinsAreThereAndCustomOnesRegisterByName) {
    for (const char* name : {"Lit", "Unlit", "Transparent", "Particle", "ParticleAdditive", "Outline", "Overlay"}) {
        EXPECT_NE(ShaderLibrary::Find(name), nullptr) << name;
    }
    EXPECT_EQ(ShaderLibrary::Find("NoSuchShader"), nullptr);

    // Both refusals below log an error by design, so stderr is silenced while LogCapture counts
    // them.
    SetLogToStderr(false);
    LogCapture log;
    EXPECT_FALSE(ShaderLibrary::Register(ShaderDef{}));
    // A name alone is not enough: a definition without passes is refused, with one error of its
    // own.
    EXPECT_FALSE(ShaderLibrary::Register(ShaderDef{"Test/Empty", {}}));
    EXPECT_EQ(log.CountAtLevel(LogLevel::Error), 2);
    SetLogToStderr(true);

    ShaderDef def{"Test/Custom", {ShaderPass{"v", "f"}, ShaderPass{"v2", "f2", BlendMode::Max}}};
    ASSERT_TRUE(ShaderLibrary::Register(def));
    // Kept from before the second registration, because its id is compared with that of the
    // replacement, which must differ although the definition is identical.
    auto first = ShaderLibrary::Find("Test/Custom");
    EXPECT_EQ(Material("Test/Custom").PassCount(), 2);
    ASSERT_TRUE(ShaderLibrary::Register(def));
    EXPECT_NE(ShaderLibrary::Find("Test/Custom")->id, first->id) << "a replacement is compiled anew";
}

// A material follows its shader by name: it can be made before the shader exists, and it sees a
// registration or a replacement without being touched.
TEST(Material, ShaderFollowsItsNameAndTheLibrary) {
    Material m("Test/MaterialLater");
    EXPECT_EQ(m.Shader(), nullptr);
    EXPECT_EQ(m.PassCount(), 0);

    ASSERT_TRUE(ShaderLibrary::Register(ShaderDef{"Test/MaterialLater", {ShaderPass{"v", "f"}}}));
    ASSERT_NE(m.Shader(), nullptr) << "a shader registered after the material was made";
    EXPECT_EQ(m.Shader(), ShaderLibrary::Find("Test/MaterialLater"));

    // The replacement differs in pass count (3 instead of 1) and in queue, so a material that
    // still held the old definition would show up in either check.
    ShaderDef replacement{"Test/MaterialLater", {ShaderPass{"v", "f"}, ShaderPass{"v", "f"}, ShaderPass{"v", "f"}}};
    replacement.renderQueue = kRenderQueueTransparent;
    ASSERT_TRUE(ShaderLibrary::Register(replacement));
    EXPECT_EQ(m.PassCount(), 3);
    EXPECT_EQ(m.RenderQueue(), kRenderQueueTransparent);

    // Copied while the name is still "Test/MaterialLater"; the SetShader calls that follow must
    // reach `m` alone.
    Material copy = m;
    m.SetShader("Unlit");
    EXPECT_EQ(m.Shader(), ShaderLibrary::Find("Unlit"));
    EXPECT_EQ(copy.Shader(), ShaderLibrary::Find("Test/MaterialLater")) << "a copy keeps its own shader";
    // An unknown name gives no shader at all; the earlier "Unlit" does not linger.
    m.SetShader("Test/NoSuchShader");
    EXPECT_EQ(m.Shader(), nullptr);
}

TEST(MeshRenderer, OverridesAreItsOwnAndUniqueMaterialCopiesOnce) {
    SetLogToStderr(false);
    Engine engine;
    auto shared = Material::Create("Lit");
    auto* a = engine.CreateObject("a")->AddComponent<MeshRenderer>();
    auto* b = engine.CreateObject("b")->AddComponent<MeshRenderer>();
    a->material = b->material = shared;

    // Overrides are changed by reading the block, editing it and setting it back, so overrides
    // already on the renderer are kept. They stay on this renderer and reach neither `b` nor the
    // shared material.
    MaterialProperties block;
    a->GetPropertyBlock(block);
    block.SetFloat("_Peeling", 1.0f);
    a->SetPropertyBlock(block);
    EXPECT_EQ(a->PropertyOverrides().GetFloat("_Peeling"), 1.0f);
    EXPECT_FALSE(b->PropertyOverrides().Has("_Peeling"));
    EXPECT_FALSE(shared->HasProperty("_Peeling"));

    // The first call gives `a` a copy of the shared material and later calls return that same
    // copy. Edits through `own` therefore persist, while `b` keeps drawing with the shared one.
    Material* own = a->UniqueMaterial();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->UniqueMaterial(), own) << "copied only once";
    own->SetColor("_Color", glm::vec4(0, 1, 0, 1));
    // Nobody set a colour on the shared material, so `b` still reads the white default of "Lit".
    EXPECT_EQ(b->material->GetColor("_Color"), glm::vec4(1.0f));
    SetLogToStderr(true);
}

}  // namespace
}  // namespace ww::test
