#include "panels/text_bridge.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "panels/panels_context.h"
#include "panels/ui_fonts.h"
#include "panels/ui_text.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr int end_key = 269;  // GLFW's

// No four-byte UTF-8 sequence (a character above U+FFFF) is left for ImGui.
bool fits_imgui(std::string_view text) {
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xF8) == 0xF0) return false;
    return true;
}

// A headless ImGui context with the UI atlas, the bridge and a clipboard of its own.
class HeadlessUi : public ::testing::Test {
  protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 600);
        io.DeltaTime = 1.0f / 60.0f;
        for (const auto& [imgui_key, code] : {std::pair<ImGuiKey_, int>{ImGuiKey_A, 'A'},
                                              {ImGuiKey_C, 'C'},
                                              {ImGuiKey_V, 'V'},
                                              {ImGuiKey_End, end_key}})
            io.KeyMap[imgui_key] = code;
        install_panels_context(io, panels);
        panels.read_clipboard = [this] { return system_clipboard; };
        panels.write_clipboard = [this](const std::string& text) { system_clipboard = text; };
        fonts.build(*io.Fonts, panels.text);
        panels.text.take_change();
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame with the text field focused, after `before` changed the input.
    template <typename Input>
    void frame(Input before) {
        ImGuiIO& io = ImGui::GetIO();
        before(io);
        if (panels.text.take_change()) fonts.build(*io.Fonts, panels.text);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        begin_panels_frame(panels);
        ImGui::NewFrame();
        ImGui::Begin("test");
        if (std::exchange(focus, false)) ImGui::SetKeyboardFocusHere();
        ui_input_text("##field", value);
        ImGui::End();
        ImGui::Render();
    }
    void frame() {
        frame([](ImGuiIO&) {});
    }
    void press(int key, bool ctrl) {
        frame([&](ImGuiIO& io) {
            io.KeyCtrl = ctrl;
            io.KeysDown[key] = true;
        });
        frame([&](ImGuiIO& io) {
            io.KeyCtrl = false;
            io.KeysDown[key] = false;
        });
    }

    PanelsContext panels;
    UiFonts fonts;
    std::string value;
    std::string system_clipboard;
    bool focus = false;
};

const char* const round_trip_texts[] = {
    "🚀 Launch", "👩‍💻", "\uE000 and \uF8FF are private", "\U0010FFFF", "Launch 🚀 fast",
};

TEST_F(HeadlessUi, TextsRoundTripThroughLabelsFieldsTypingAndTheClipboard) {
    for (const std::string_view text : round_trip_texts) {
        SCOPED_TRACE(text);
        std::string shown = ui_text(text);
        EXPECT_TRUE(fits_imgui(shown));
        std::string back;
        panels.text.from_ui(shown, back);
        EXPECT_EQ(back, text);

        // Typed at the end of the field.
        value = std::string(text);
        focus = true;
        frame();
        frame();
        press(end_key, false);
        frame([&](ImGuiIO& io) {
            add_typed_character(io, U'!');
            add_typed_character(io, U'🎤');
        });
        frame();
        EXPECT_EQ(value, std::string(text) + "!🎤");

        // Copied out whole, and pasted back over everything.
        press('A', true);
        press('C', true);
        EXPECT_EQ(system_clipboard, value);
        system_clipboard = std::string(text);
        press('A', true);
        press('V', true);
        EXPECT_EQ(value, text);

        // Another field is focused for the next text.
        frame([](ImGuiIO&) { ImGui::ClearActiveID(); });
    }
}

TEST_F(HeadlessUi, BridgedCharactersGetGlyphsOnTheNextAtlas) {
    const std::string shown = ui_text("🚀");
    ASSERT_TRUE(panels.text.take_change());
    fonts.build(*ImGui::GetIO().Fonts, panels.text);
    const ImWchar stand_in = static_cast<ImWchar>(panels.text.to_ui(U'🚀'));
    for (const TextStyleSize& entry : text_style_sizes) {
        const ImFontGlyph* glyph = ui_font(entry.style)->FindGlyphNoFallback(stand_in);
        ASSERT_NE(glyph, nullptr);
        EXPECT_GT(glyph->X1 - glyph->X0, 4.0f);
    }
    // Known characters ask for no new atlas.
    ui_text("🚀 Launch ✏ ⟳");
    EXPECT_FALSE(panels.text.take_change());
}

// The characters of the string literals in the editor's sources (comment lines skipped).
std::u32string literal_characters() {
    std::u32string found;
    for (const char* folder : {"src/panels", "src/app"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(TAV_SOURCE_DIR) / folder)) {
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                const std::size_t text = line.find_first_not_of(' ');
                if (text == std::string::npos || line.compare(text, 2, "//") == 0) continue;
                bool inside = false;
                for (std::size_t at = 0; at < line.size();) {
                    const TextChar c = char_at(line, at);
                    if (c.code == U'"' && (at == 0 || line[at - 1] != '\\')) inside = !inside;
                    if (inside && c.code > 0x7F && found.find(c.code) == std::u32string::npos)
                        found.push_back(c.code);
                    at += c.size;
                }
            }
        }
    }
    return found;
}

// Every icon and symbol the editor's texts use has its glyph in the first atlas, so none shows as
// "?" while the atlas would wait a frame for the bridge to meet it.
TEST_F(HeadlessUi, TheEditorsOwnCharactersHaveGlyphsFromTheFirstAtlas) {
    const std::u32string characters = literal_characters();
    ASSERT_GT(characters.size(), 20u);
    for (const char32_t c : characters) {
        const auto shown = static_cast<ImWchar>(panels.text.to_ui(c));
        EXPECT_FALSE(panels.text.take_change()) << "U+" << std::hex << static_cast<uint32_t>(c);
        EXPECT_NE(ui_font(TextStyle::body)->FindGlyphNoFallback(shown), nullptr)
            << "U+" << std::hex << static_cast<uint32_t>(c);
    }
}

TEST(TextBridge, StandInsAreOneToOneUntilTheyRunOut) {
    TextBridge bridge;
    // Private-use characters of the range are bridged too, so no stand-in means two things.
    const char32_t real_private = TextBridge::first_stand_in + 1;
    const char32_t rocket = bridge.to_ui(U'🚀');
    const char32_t private_shown = bridge.to_ui(real_private);
    EXPECT_NE(rocket, private_shown);
    EXPECT_EQ(bridge.from_ui(rocket), U'🚀');
    EXPECT_EQ(bridge.from_ui(private_shown), real_private);
    EXPECT_EQ(bridge.to_ui(U'🚀'), rocket);
    EXPECT_EQ(bridge.to_ui(U'a'), U'a');

    const std::size_t capacity = TextBridge::last_stand_in - TextBridge::first_stand_in + 1;
    for (char32_t c = 0x20000; bridge.bridged().size() < capacity; ++c)
        bridge.to_ui(c);
    EXPECT_EQ(bridge.to_ui(U'\U0010FFFF'), U'\uFFFD');
    EXPECT_EQ(bridge.from_ui(rocket), U'🚀');
}

}  // namespace
}  // namespace tav
