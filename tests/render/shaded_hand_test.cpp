/*
 * Checks the shaded hand from its parts up to the whole figure, by reading back recorded meshes
 * instead of pixels. The first tests call the blob, limb and polygon builders directly and compare
 * positions, colours and triangle order in the shaded, flat and shadow modes. The later ones paint
 * a whole hand and look for its parts in the result: the shadow passes, the chalk dust and the
 * cartoon's outline. Those rest on the vertex layout that the first tests pin down, such as a blob
 * being a centre followed by 28 rim vertices.
 */
#include "render/shaded_hand.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "gfx/recording.h"
#include "tests/base/vec2_near.h"

namespace tav::shaded_hand_test {
namespace {

// At alpha 255 premultiplied and plain channels are equal, so these colours can be compared with
// vertex colours as they stand.
constexpr gfx::Color32 opaque(uint8_t r, uint8_t g, uint8_t b) {
    return {r, g, b, 255};
}

// Turned a quarter and doubled: hand x runs down the board, hand y to the left.
const HandFrame quarter_turn{
    .axis_u = {0, 1}, .scale = 2, .axis_v = {-1, 0}, .mirrored = false, .origin = {300, 200}};

// A fresh painter for each figure, so that the counts of meshes and shapes below belong to that
// figure alone.
gfx::Painter recorder() {
    return gfx::Painter({{0, 0}, {2000, 2000}}, 1.0f);
}

// Keeps the vertices' order, so a comparison with a list also checks which vertex has which
// colour.
std::vector<gfx::Color32> colours_of(const gfx::Mesh& mesh) {
    std::vector<gfx::Color32> colours;
    for (const gfx::Vertex& vertex : mesh.vertices)
        colours.push_back(vertex.color);
    return colours;
}

// How a builder colours its vertices: shaded, flat (Cartoon) or all in a shadow's colour.
struct Mode {
    const char* what;
    bool shaded;
    // Goes before both the shading and the shape's own colour: the shadow mode is marked shaded
    // and still expects one colour throughout.
    std::optional<gfx::Color32> override;
};
const Mode modes[] = {
    {"shaded", true, std::nullopt},
    {"flat", false, std::nullopt},
    {"shadow", true, gfx::Color32{0, 0, 0, 25}},
};

// A blob is one centre vertex and 28 rim vertices, 29 in all, with a triangle for each of the 28
// rim steps.
TEST(ShadedHandMesh, ABlobIsARimAroundALighterCentre) {
    const gfx::Color32 c = opaque(200, 150, 100);
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        HandMesh mesh{
            .mesh = {}, .frame = quarter_turn, .override = mode.override, .shaded = mode.shaded};
        // The radii are 8 along hand x and 5 along hand y. The centre's shift goes with them: 0.15
        // * 8 = 1.2 and 0.2 * 5 = 1.0.
        mesh_blob(mesh, {10, 20}, {8, 5}, c);
        ASSERT_EQ(mesh.mesh.vertices.size(), 29u);
        ASSERT_EQ(mesh.mesh.indices.size(), 28u * 3);
        // The centre moves toward the pen tip and the −y side.
        test::expect_near(mesh.mesh.vertices[0].pos,
                          hand_point_to_board(quarter_turn, {10 - 1.2f, 20 - 1.0f}));
        // The rim starts on the +x side, at 10 + 8 = 18. In the quarter-turned frame, hand (18,
        // 20) is board (300 - 2 * 20, 200 + 2 * 18) = (260, 236).
        test::expect_near(mesh.mesh.vertices[1].pos, hand_point_to_board(quarter_turn, {18, 20}));
        // Seven of the 28 steps are a quarter of the way round, so vertex 8 is at the end of the y
        // radius, 20 + 5 = 25.
        test::expect_near(mesh.mesh.vertices[8].pos, hand_point_to_board(quarter_turn, {10, 25}));
        const gfx::Color32 centre =
            mode.override.value_or(mode.shaded ? mix_colour(c, gfx::white, 0.14f) : c);
        const gfx::Color32 rim =
            mode.override.value_or(mode.shaded ? mix_colour(c, gfx::black, 0.22f) : c);
        EXPECT_TRUE(mesh.mesh.vertices[0].color == centre);
        for (std::size_t k = 1; k < 29; ++k)
            EXPECT_TRUE(mesh.mesh.vertices[k].color == rim) << k;
        // A fan round the centre, the last triangle closing on the first rim vertex.
        EXPECT_EQ((std::vector<uint32_t>(mesh.mesh.indices.end() - 3, mesh.mesh.indices.end())),
                  (std::vector<uint32_t>{0, 28, 1}));
    }
}

// Five vertices across each end make four strips of two triangles: 10 vertices and 8 triangles.
// The widths given are half-widths, so this limb reaches 10 to either side at its start and 20 at
// its end.
TEST(ShadedHandMesh, ALimbIsFiveStripesBetweenItsEnds) {
    const gfx::Color32 c = opaque(100, 120, 140);
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        HandMesh mesh{
            .mesh = {}, .frame = quarter_turn, .override = mode.override, .shaded = mode.shaded};
        // Along hand x: p, across, is +y.
        mesh_limb(mesh, {0, 0}, {50, 0}, 10, 20, c);
        ASSERT_EQ(mesh.mesh.vertices.size(), 10u);
        ASSERT_EQ(mesh.mesh.indices.size(), 8u * 3);
        // Shares of the half-width, from the −y side to the +y side. The lightest stripe, at
        // -0.15, is a little off the middle, toward −y like the centre of a blob.
        const float across[5] = {-1.0f, -0.55f, -0.15f, 0.45f, 1.0f};
        for (std::size_t k = 0; k < 5; ++k) {
            test::expect_near(mesh.mesh.vertices[k].pos,
                              hand_point_to_board(quarter_turn, {0, across[k] * 10}));
            // The far end's vertices follow the near end's in the same order, so k and 5 + k are
            // the two ends of one stripe.
            test::expect_near(mesh.mesh.vertices[5 + k].pos,
                              hand_point_to_board(quarter_turn, {50, across[k] * 20}));
        }
        std::vector<gfx::Color32> stripes = {mix_colour(c, gfx::black, 0.28f), c,
                                             mix_colour(c, gfx::white, 0.22f), c,
                                             mix_colour(c, gfx::black, 0.18f)};
        // The override is applied after this, so that it wins whether or not the mode is shaded.
        if (!mode.shaded) stripes.assign(5, c);
        if (mode.override) stripes.assign(5, *mode.override);
        stripes.insert(stripes.end(), stripes.begin(), stripes.end());
        EXPECT_TRUE(colours_of(mesh.mesh) == stripes);
        // The first strip lies between stripes 0 and 1: near corners 0 and 1, far corners 5 and 6,
        // split along the diagonal from 0 to 6.
        EXPECT_EQ((std::vector<uint32_t>(mesh.mesh.indices.begin(), mesh.mesh.indices.begin() + 6)),
                  (std::vector<uint32_t>{0, 1, 6, 0, 6, 5}));
    }
    // Ends that meet still give a direction: every vertex stays finite.
    HandMesh point{.mesh = {}, .frame = quarter_turn, .override = std::nullopt, .shaded = true};
    // The difference of the ends is (0, 0) here, and dividing it by its length of zero would put
    // NaN in every vertex.
    mesh_limb(point, {5, 5}, {5, 5}, 3, 3, c);
    for (const gfx::Vertex& vertex : point.mesh.vertices)
        EXPECT_TRUE(std::isfinite(vertex.pos.x) && std::isfinite(vertex.pos.y));
}

// Shading leaves a polygon alone: its own colour is expected in the shaded mode as in the flat
// one, and only the override replaces it. Four corners give two triangles, both starting at vertex
// 0, and no vertex is added in the middle.
TEST(ShadedHandMesh, APolygonIsAFlatFan) {
    const gfx::Color32 c = opaque(28, 28, 34);
    const Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        HandMesh mesh{
            .mesh = {}, .frame = quarter_turn, .override = mode.override, .shaded = mode.shaded};
        mesh_polygon(mesh, square, c);
        EXPECT_TRUE(colours_of(mesh.mesh) == std::vector(4, mode.override.value_or(c)));
        EXPECT_EQ(mesh.mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
        test::expect_near(mesh.mesh.vertices[2].pos, hand_point_to_board(quarter_turn, {10, 10}));
    }
}

// With a shadow, three translucent passes at 1.01 times the size, each moved down and outward and
// without nails, creases or sleeve details, then the figure.
TEST(ShadedHand, ShadowPassesAreWholeFiguresInOneColour) {
    const Vec2 tip{400, 300};
    // Not 1, so that an offset left unscaled by the size would show.
    const float size = 0.5f;
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        const HandStyle style{.t = 0.9f,
                              .pen = Pen::Chalk,
                              .look = HandLook::Realistic,
                              .sleeve = Sleeve::BlueShirt,
                              .left_handed = left,
                              .hand_shadow = true};
        gfx::Painter canvas = recorder();
        paint_shaded_hand(canvas, tip, size, style);
        const auto meshes = gfx::shapes_of<gfx::Mesh>(canvas);
        // Three shadows and the figure, each a single mesh. The count of all shapes is the same,
        // so nothing else, such as an outline, was painted.
        ASSERT_EQ(meshes.size(), 4u);
        ASSERT_EQ(canvas.shapes().size(), 4u);

        // The figure comes last, as later shapes cover earlier ones and the shadows must lie
        // beneath it.
        const gfx::Mesh& figure = meshes[3];
        // Nails, creases, a button and a fold: six blobs of 29 vertices.
        const struct {
            // In hand units, scaled by the size and turned outward by the hand: at size 0.5, {10,
            // 16} is 5 to the right and 8 down for a right hand, 5 to the left and 8 down for a
            // left one.
            Vec2 offset;
            uint8_t alpha;
        } passes[] = {{{10, 16}, 25}, {{16, 26}, 17}, {{24, 36}, 10}};
        for (std::size_t pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(pass);
            const gfx::Mesh& shadow = meshes[pass];
            EXPECT_EQ(shadow.vertices.size() + 6 * 29, figure.vertices.size());
            // Black is unchanged by premultiplying, so these colours need no conversion. The
            // passes grow fainter as they move away, from alpha 25 to 10.
            EXPECT_TRUE(
                colours_of(shadow) ==
                std::vector(shadow.vertices.size(), gfx::Color32{0, 0, 0, passes[pass].alpha}));
            // The forearm comes first: its first vertex through the shadow's own frame.
            const float side = left ? -1.0f : 1.0f;
            // The offset moves the tip on the board, before the frame is made, so it is not turned
            // by the hand's sway. The sway is that of the same moment as the figure's, and only
            // the scale has the extra 1.01.
            const HandFrame frame = hand_frame(
                {tip.x + side * passes[pass].offset.x * size, tip.y + passes[pass].offset.y * size},
                shaded_hand_sway(style.t), 1.01f * size, left);
            // Built with the limb builder itself, so that the corner is found in the same way as
            // in the figure. Only the position is compared, so the colour and the shading here do
            // not matter.
            HandMesh forearm{.mesh = {}, .frame = frame, .override = std::nullopt, .shaded = true};
            mesh_limb(forearm, {150, -2}, {1200, 4}, 44, 64, opaque(0, 0, 0));
            test::expect_near(shadow.vertices[0].pos, forearm.mesh.vertices[0].pos);
        }
    }
}

// The chalk's dust is (250, 250, 245) at alpha 200, unmultiplied: its blobs' centres are that mixed
// 0.14 toward white, (250, 250, 246) at 207, and their rims 0.22 toward black, (195, 195, 191) at
// 212, premultiplied only then; flat (Cartoon), the dust's own colour. No other pen has dust.
TEST(ShadedHand, ChalkDustBlobsMixTheUnmultipliedDustColour) {
    // The mixing drops fractions: 245 + 0.14 * 10 = 246.4 gives 246 and 200 + 0.14 * 55 = 207.7
    // gives 207. Toward black the channels shrink but alpha still rises, as black is opaque: 250 *
    // 0.78 = 195 and 200 + 0.22 * 55 = 212.1, so 212.
    const gfx::Color32 realistic_centre = gfx::premultiplied(250, 250, 246, 207);
    const gfx::Color32 realistic_rim = gfx::premultiplied(195, 195, 191, 212);
    const gfx::Color32 flat = gfx::premultiplied(250, 250, 245, 200);
    const struct {
        Pen pen;
        HandLook look;
        std::optional<gfx::Color32> centre;
        std::optional<gfx::Color32> rim;
    } cases[] = {
        {Pen::Chalk, HandLook::Realistic, realistic_centre, realistic_rim},
        {Pen::Chalk, HandLook::Cartoon, flat, flat},
        {Pen::Marker, HandLook::Realistic, std::nullopt, std::nullopt},
        {Pen::Pencil, HandLook::Realistic, std::nullopt, std::nullopt},
        {Pen::BrushPen, HandLook::Realistic, std::nullopt, std::nullopt},
        {Pen::None, HandLook::Realistic, std::nullopt, std::nullopt},
    };
    // The same as the mix of the unmultiplied dust colour.
    const gfx::Color32 dust{250, 250, 245, 200};
    // Takes the dust as it is, not premultiplied, and returns the mix premultiplied.
    // Premultiplying the dust first would bring its channels down before the mix and give another
    // colour.
    EXPECT_TRUE(mix_colour(dust, gfx::white, 0.14f) == realistic_centre);
    EXPECT_TRUE(mix_colour(dust, gfx::black, 0.22f) == realistic_rim);

    const Vec2 tip{500, 500};
    // Must be the frame that the figure is painted with, as the dust is found by its place on the
    // board.
    const HandFrame frame = hand_frame(tip, shaded_hand_sway(0.0f), 1.0f, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pen " << int(c.pen) << ", look " << int(c.look));
        gfx::Painter canvas = recorder();
        paint_shaded_hand(canvas, tip, 1.0f,
                          {.t = 0.0f, .pen = c.pen, .look = c.look, .hand_shadow = false});
        const auto meshes = gfx::shapes_of<gfx::Mesh>(canvas);
        // The three specks in hand units, each a blob of radius 1.6. Its centre vertex is shifted
        // like any shaded blob's, by 0.24 and 0.32, so the speck at (4, 11) is looked for at
        // (3.76, 10.68). The flat look has the same shift.
        for (const Vec2 dust_at : {Vec2{4, 11}, Vec2{8, -12}, Vec2{14, 14}}) {
            const Vec2 centre =
                hand_point_to_board(frame, {dust_at.x - 0.15f * 1.6f, dust_at.y - 0.2f * 1.6f});
            std::vector<std::size_t> found;
            for (const gfx::Mesh& mesh : meshes) {
                for (std::size_t k = 0; k < mesh.vertices.size(); ++k) {
                    // Searched by position, since the index of a speck depends on what the figure
                    // puts before it.
                    if (length(mesh.vertices[k].pos - centre) < 1e-3f) found.push_back(k);
                }
            }
            // With the other pens no vertex at all may lie where a speck's centre would be.
            if (!c.centre) {
                EXPECT_TRUE(found.empty());
                continue;
            }
            // With the shadow off the figure is the only mesh, so the index found belongs to
            // meshes[0].
            ASSERT_EQ(meshes.size(), 1u);
            ASSERT_EQ(found.size(), 1u);
            const gfx::Mesh& mesh = meshes[0];
            EXPECT_TRUE(mesh.vertices[found[0]].color == *c.centre);
            // Keeps the loop below inside the mesh: the 28 vertices after the centre are the
            // speck's rim.
            ASSERT_LE(found[0] + 29, mesh.vertices.size());
            for (std::size_t k = found[0] + 1; k < found[0] + 29; ++k)
                EXPECT_TRUE(mesh.vertices[k].color == *c.rim) << k;
        }
    }
}

// Cartoon: every shape in its own flat colour, no sleeve details or creases, nails still there, and
// a thin palm outline on top whatever the size.
TEST(ShadedHand, CartoonIsFlatWithAPalmOutline) {
    const Rgb skin{240, 200, 170};
    const Vec2 tip{200, 100};
    const float size = 3.0f;
    // Both looks share all the other settings, so any difference comes from the look. The canvas
    // is the caller's, as the outline is read from it afterwards; the mesh is returned as a copy.
    const auto figure = [&](HandLook look, gfx::Painter& canvas) {
        paint_shaded_hand(canvas, tip, size,
                          {.t = 0.0f,
                           .skin = skin,
                           .pen = Pen::Marker,
                           .look = look,
                           .sleeve = Sleeve::WhiteShirt,
                           .hand_shadow = false});
        return gfx::shapes_of<gfx::Mesh>(canvas).at(0);
    };
    gfx::Painter realistic_canvas = recorder();
    const gfx::Mesh realistic = figure(HandLook::Realistic, realistic_canvas);
    gfx::Painter cartoon_canvas = recorder();
    const gfx::Mesh cartoon = figure(HandLook::Cartoon, cartoon_canvas);

    // The cartoon lacks four blobs of 29 vertices, 116 in all.
    EXPECT_EQ(cartoon.vertices.size() + 4 * 29, realistic.vertices.size());
    // The centre colour of a shaded blob in the skin's colour: 240 + 0.14 * 15 = 242.1, so 242. A
    // flat blob has no such lighter centre.
    const gfx::Color32 palm_highlight = mix_colour(opaque(240, 200, 170), gfx::white, 0.14f);
    const auto has = [](const gfx::Mesh& mesh, gfx::Color32 colour) {
        return std::ranges::any_of(mesh.vertices,
                                   [&](const gfx::Vertex& v) { return v.color == colour; });
    };
    EXPECT_TRUE(has(realistic, palm_highlight));
    EXPECT_FALSE(has(cartoon, palm_highlight));
    // Skin mixed 0.65 of the way to a pale pink. In the cartoon this is the colour of the whole
    // nail, with no further mix toward white or black.
    const gfx::Color32 nail = mix_colour(opaque(240, 200, 170), opaque(255, 226, 222), 0.65f);
    EXPECT_TRUE(has(cartoon, nail));

    const auto outlines = gfx::shapes_of<gfx::PolylineShape>(cartoon_canvas);
    ASSERT_EQ(outlines.size(), 1u);
    // The last shape painted lies over the figure's mesh.
    EXPECT_TRUE(std::holds_alternative<gfx::PolylineShape>(cartoon_canvas.shapes().back().shape));
    EXPECT_TRUE(outlines[0].closed);
    // In board units and not scaled: at size 3 a scaled line would be 4.5 wide.
    EXPECT_EQ(outlines[0].stroke.width, 1.5f);
    // The skin at 0.7 of each channel: 240, 200 and 170 become 168, 140 and 119.
    EXPECT_TRUE(outlines[0].stroke.color == opaque(168, 140, 119));
    // The sway is given as zero here, so the points match only if the hand is level at t = 0.
    const std::vector<Vec2> palm =
        hand_outline(hand_frame(tip, 0.0f, size, false), {126, -4}, {64, 52}, 0, 32);
    // Checked first, as the loop indexes both lists by the palm's count.
    ASSERT_EQ(outlines[0].points.size(), palm.size());
    for (std::size_t k = 0; k < palm.size(); ++k)
        test::expect_near(outlines[0].points[k], palm[k]);
    EXPECT_TRUE(gfx::shapes_of<gfx::PolylineShape>(realistic_canvas).empty());
}

}  // namespace
}  // namespace tav::shaded_hand_test
