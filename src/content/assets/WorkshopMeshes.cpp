/*
 * Builds prop meshes from a few sizes and colours. The Data functions fill a MeshData through the
 * shared tile, box and lathe primitives, and the Mesh functions at the end pass that result to
 * ToMesh under a display name. Flat props have their visible surface at z = 0 and their body below
 * it; turned ones are built about the y axis, and the log is then laid along x.
 */
#include "content/assets/WorkshopMeshes.h"

#include "content/assets/Palette.h"
#include "engine/render/Mesh.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace ww {

MeshData BuildCellTileData(glm::vec2 size) {
    MeshData data;
    const glm::vec2 half = 0.5f * size;
    // Taken from the shorter side, so a long tile keeps corners that fit: 1 by 2 gives 0.22.
    const float radius = 0.22f * std::min(size.x, size.y);
    meshes::AddRoundedTile(data, half, radius, 0.16f, 0.07f, palette::kCellTop, palette::kCellSide, 6);
    return data;
}

MeshData BuildBoardTrayData(glm::vec2 size) {
    return BuildBoardTrayData(size, palette::kBoardFrameLight, palette::kBoardFrame);
}

MeshData BuildBoardTrayData(glm::vec2 size, const glm::vec4& top, const glm::vec4& side) {
    MeshData data;
    const glm::vec2 half = 0.5f * size;
    const float radius = 0.12f * std::min(size.x, size.y);
    meshes::AddRoundedTile(data, half, radius, 0.5f, 0.14f, top, side, 8);
    return data;
}

MeshData BuildTrophyData(const glm::vec4& color) {
    const glm::vec4 rim = palette::Shade(color, 0.85f);
    // Each point is a radius, a height and a colour. The first and last radius are 0, which closes
    // the foot and the top on the axis.
    const ProfilePoint profile[] = {
        {0.0f, 0.0f, rim},     {0.42f, 0.0f, rim},    {0.46f, 0.06f, rim},   {0.3f, 0.14f, color}, {0.26f, 0.3f, color},
        {0.52f, 0.62f, color}, {0.58f, 0.86f, color}, {0.44f, 1.12f, color}, {0.22f, 1.3f, rim},   {0.2f, 1.42f, rim},
        {0.32f, 1.5f, rim},    {0.3f, 1.56f, color},  {0.0f, 1.56f, color},
    };
    MeshData data;
    meshes::AddLathe(data, profile, {.segments = 32, .creaseAngle = 45.0f, .grain = 0.08f});
    return data;
}

MeshData BuildTableData(glm::vec2 size) {
    MeshData data;
    // Planks run across; neighbours differ a little in tone, and a dark seam sits between them.
    const float plank = 1.35f;
    // Rounds up to whole planks, so the table may come out taller than asked: a height of 4 gives
    // 3 planks covering 4.05. At least one plank is laid even for a height of 0.
    const int count = std::max(1, static_cast<int>(std::ceil(size.y / plank)));
    // Centres the whole row on y = 0; three planks start at -2.025.
    const float y0 = -0.5f * static_cast<float>(count) * plank;
    const glm::vec4 tones[] = {palette::kTableTop, palette::Shade(palette::kTableTop, 0.94f), palette::kTableGrain,
                               palette::Shade(palette::kTableTop, 1.04f)};
    for (int i = 0; i < count; ++i) {
        const float lo = y0 + static_cast<float>(i) * plank;
        const glm::vec4 tone = tones[static_cast<std::size_t>(i) % 4];
        // The centre at -0.1 with a half depth of 0.1 puts the top at z = 0. Trimming 0.025 from
        // each long side leaves a gap of 0.05 between neighbours.
        meshes::AddBox(data, glm::vec3(0.0f, lo + 0.5f * plank, -0.1f),
                       glm::vec3(0.5f * size.x, 0.5f * plank - 0.025f, 0.1f), tone);
        // The seam's top lies at z = -0.08, under the planks, and its half width of 0.03 passes
        // the half gap of 0.025, so no hole shows through.
        meshes::AddBox(data, glm::vec3(0.0f, lo, -0.14f), glm::vec3(0.5f * size.x, 0.03f, 0.06f), palette::kTableEdge);
    }
    return data;
}

MeshData BuildLogData(float length, float radius) {
    MeshData data;
    const glm::vec4 heart = palette::kHeartwood;
    const glm::vec4 ring = palette::kHeartwoodRing;
    const glm::vec4 bark = palette::kBark;
    const float L = length;
    const float R = radius;
    // Bottom end face (rings out from the axis), the bark in ridged bands, the top end face
    // (rings back in).
    std::vector<ProfilePoint> profile = {
        {0.0f, 0.0f, heart},     {0.18f * R, 0.0f, ring}, {0.22f * R, 0.0f, heart}, {0.45f * R, 0.0f, ring},
        {0.5f * R, 0.0f, heart}, {0.72f * R, 0.0f, ring}, {0.77f * R, 0.0f, heart}, {0.9f * R, 0.0f, bark},
    };
    // Ridges of bark with narrow furrows between them.
    const int ridges = 11;
    const float start = 0.03f * R;
    // The ridges share the length left after 0.03 R at each end, so L must be greater than 0.06 R
    // or the profile would run backwards. L = 4 and R = 1 give a pitch of about 0.358.
    const float pitch = (L - 0.06f * R) / static_cast<float>(ridges);
    for (int i = 0; i < ridges; ++i) {
        const float y = start + pitch * static_cast<float>(i);
        const glm::vec4 tone = i % 2 == 0 ? bark : palette::Shade(bark, 0.92f);
        profile.push_back({R, y, tone});
        // The ridge stays at full radius for 78% of the pitch, dips to 0.955 R at 89%, and the
        // next ridge's first point brings it back out.
        profile.push_back({R, y + 0.78f * pitch, palette::kBarkDark});
        profile.push_back({0.955f * R, y + 0.89f * pitch, palette::kBarkDark});
    }
    // This is where a twelfth ridge would start, so it closes the last furrow.
    profile.push_back({R, L - 0.03f * R, bark});
    // The ring tone sits on the outer point of each pair here and on the inner one in the bottom
    // face: in both it is the point the profile meets first.
    for (const ProfilePoint& p : std::initializer_list<ProfilePoint>{{0.9f * R, L, heart},
                                                                     {0.77f * R, L, ring},
                                                                     {0.72f * R, L, heart},
                                                                     {0.5f * R, L, ring},
                                                                     {0.45f * R, L, heart},
                                                                     {0.22f * R, L, ring},
                                                                     {0.18f * R, L, heart},
                                                                     {0.0f, L, heart}}) {
        profile.push_back(p);
    }
    // Built upright in a mesh of its own, because the transform below applies to the whole mesh.
    // The shift acts first and centres the log on y = 0, then the turn of -90 degrees about z
    // takes +y to +x.
    MeshData log;
    meshes::AddLathe(log, profile,
                     {.segments = 36, .creaseAngle = 30.0f, .capBottom = false, .capTop = false, .grain = 0.18f});
    // Lay it along x and centre it.
    log.Transform(glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0, 0, 1)) *
                  glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -0.5f * L, 0.0f)));
    data.Append(log);
    return data;
}

std::shared_ptr<Mesh> BuildCellTileMesh(glm::vec2 size) {
    return ToMesh(BuildCellTileData(size), "Cell tile");
}
std::shared_ptr<Mesh> BuildBoardTrayMesh(glm::vec2 size) {
    return ToMesh(BuildBoardTrayData(size), "Board tray");
}
std::shared_ptr<Mesh> BuildBoardTrayMesh(glm::vec2 size, const glm::vec4& top, const glm::vec4& side) {
    return ToMesh(BuildBoardTrayData(size, top, side), "Board tray");
}
std::shared_ptr<Mesh> BuildTableMesh(glm::vec2 size) {
    return ToMesh(BuildTableData(size), "Table");
}
std::shared_ptr<Mesh> BuildLogMesh(float length, float radius) {
    return ToMesh(BuildLogData(length, radius), "Log");
}

}  // namespace ww
