// Every combo box of the editor's panels and windows, through the real runner at the usual window
// size and at the smallest (run through tools/with-display): a face shows its whole choice, or
// its first words and "…" with the whole choice on hover.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/font_rows.h"
#include "app/starter_project.h"
#include "cards/card_kinds.h"
#include "panels/inspector_panel.h"
#include "panels/item_inspector.h"
#include "panels/panels_context.h"
#include "panels/settings_page.h"
#include "panels/ui_text.h"
#include "tests/cards/card_engine_places.h"
#include "tests/panels/editor_run.h"

namespace tav {
namespace {

constexpr std::string_view more_mark = "…";
constexpr int settle_frames = 3;  // for sections just opened and windows just shown
constexpr int most_frames = 200;

struct WindowSize {
    int width = 0;
    int height = 0;
};

// What the editor shows in turn: the combos of each stage, all of them among the combos drawn.
struct Stage {
    const char* name;
    std::function<void(EditorApp&)> set_up;  // within a frame, once the panels exist
    std::vector<std::string_view> among;
};

const std::vector<Stage>& stages() {
    static const std::vector<Stage> all = {
        // First, while the settings page's sections are closed: the window floats over them.
        {"the Fonts window",
         [](EditorApp& app) {
             app.fonts_window.open = true;
             app.fonts_window.category = font_categories.size() - 1;
         },
         {local_font_category}},
        {"a text item's animation and voice-over",
         [](EditorApp& app) {
             app.fonts_window.open = false;
             app.selection = 0;
             open_inspector_section(animation_section_title);
             open_inspector_section(voice_over_section_title);
         },
         {"Draw by hand", "Computer voice (built in)", "default"}},
        {"a chart card's style and a voice of many",
         [](EditorApp& app) {
             Element card =
                 new_element(app.project, Web{*new_card("chart"), 900, 400, 0, 0}, {-40, -40});
             card.narration.emplace();
             card.narration->model = "kokoro";
             card.narration->voice = "bf_isabella";
             app.project.elements.push_back(std::move(card));
             app.selection = app.project.elements.size() - 1;
             open_inspector_section(content_section_title);
         },
         {"auto", "Kokoro 82M", "bf_isabella"}},
        {"the settings page",
         [](EditorApp& app) {
             app.selection.reset();
             app.settings_state.music.mood = "Corporate";
             app.settings_state.music.model = "heartmula";
             open_settings_sections();
         },
         {"Marker", "Subtle paper grain", "Corporate", "HeartMuLa oss 3B"}},
    };
    return all;
}

// A face is the whole choice, or its first words and "…", and fits beside the arrow as ImGui
// draws it.
void expect_face_reads(const ShownCombo& combo) {
    const std::string_view face = combo.face;
    if (face != combo.whole) {
        ASSERT_TRUE(face.ends_with(more_mark)) << '"' << face << "\" for \"" << combo.whole << '"';
        const std::string_view head = face.substr(0, face.size() - more_mark.size());
        EXPECT_TRUE(!head.empty() && combo.whole.starts_with(head))
            << '"' << face << "\" for \"" << combo.whole << '"';
    }
    ImGui::PushFont(combo.font);
    const float room =
        combo.max.x - combo.min.x - ImGui::GetFrameHeight() - ImGui::GetStyle().FramePadding.x;
    EXPECT_LE(ImGui::CalcTextSize(ui_text(face)).x, room)
        << '"' << face << "\" is cut in a box " << combo.max.x - combo.min.x << " wide";
    ImGui::PopFont();
}

// Walks the stages in one window: after each has settled, checks every face, then scrolls each
// shortened combo into view, points at it and checks that its tooltip holds the whole choice.
class ComboWalk {
  public:
    explicit ComboWalk(EditorApp& app) : app_(app) {}

    void before() {
        shown_.clear();
        panels_context().shown_combos = &shown_;
    }

    void after(int frame, GuiCtx& ctx) {
        panels_context().shown_combos = nullptr;
        if (frame != due_ || stage_ == stages().size()) return;
        SCOPED_TRACE(stages()[stage_].name);
        switch (step_) {
            case Step::set_up:
                stages()[stage_].set_up(app_);
                step_ = Step::check;
                due_ = frame + settle_frames;
                return;
            case Step::check:
                check_stage();
                next_target(frame, ctx);
                return;
            case Step::aim:
                aim(frame);
                return;
            case Step::look:
                look();
                next_target(frame, ctx);
                return;
        }
    }

    std::optional<Vec2> pointer_before(int frame) const {
        const auto found = moves_.find(frame);
        if (found == moves_.end()) return std::nullopt;
        return found->second;
    }

    std::size_t stages_done() const { return stage_; }

  private:
    enum class Step { set_up, check, aim, look };

    void check_stage() {
        const Stage& stage = stages()[stage_];
        targets_.clear();
        for (std::size_t k = 0; k < shown_.size(); ++k) {
            expect_face_reads(shown_[k]);
            if (shown_[k].face != shown_[k].whole) targets_.push_back(k);
        }
        for (const std::string_view whole : stage.among) {
            EXPECT_TRUE(std::ranges::any_of(
                shown_, [whole](const ShownCombo& combo) { return combo.whole == whole; }))
                << "no combo shows \"" << whole << '"';
        }
        target_ = 0;
    }

    // Scrolls the next shortened combo into view, or goes on to the next stage.
    void next_target(int frame, GuiCtx& ctx) {
        if (target_ == targets_.size()) {
            moves_[frame + 1] = {-100.0f, -100.0f};
            ++stage_;
            if (stage_ == stages().size()) ctx.close = true;
            step_ = Step::set_up;
            due_ = frame + 1;
            return;
        }
        // A combo of the right panel is brought whole into its view.
        const ShownCombo& combo = shown_[targets_[target_]];
        ImGuiWindow* page = right_panel_scroll_window();
        if (page != nullptr && combo.min.x >= page->InnerClipRect.Min.x &&
            combo.max.x <= page->InnerClipRect.Max.x &&
            (combo.min.y < page->InnerClipRect.Min.y || combo.max.y > page->InnerClipRect.Max.y)) {
            ImGui::SetScrollY(page, page->Scroll.y + (combo.min.y + combo.max.y) / 2.0f -
                                        page->InnerRect.GetCenter().y);
        }
        step_ = Step::aim;
        due_ = frame + 1;
    }

    void aim(int frame) {
        const ShownCombo& combo = shown_[targets_[target_]];
        EXPECT_TRUE(combo.visible) << '"' << combo.face << "\" is out of view";
        whole_ = combo.whole;
        font_ = combo.font;
        moves_[frame + 1] = {(combo.min.x + combo.max.x) / 2.0f,
                             (combo.min.y + combo.max.y) / 2.0f};
        step_ = Step::look;
        due_ = frame + 2;
    }

    // The tooltip holds the whole choice: it is as wide as the whole choice's text.
    void look() {
        ++target_;
        const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
        ASSERT_TRUE(tip != nullptr && tip->Active) << "no tooltip for \"" << whole_ << '"';
        ImGui::PushFont(font_);
        const float whole_width = ImGui::CalcTextSize(ui_text(whole_)).x;
        ImGui::PopFont();
        EXPECT_NEAR(tip->DC.CursorMaxPos.x - tip->DC.CursorStartPos.x, whole_width, 1.0f)
            << "the tooltip is not \"" << whole_ << '"';
    }

    EditorApp& app_;
    std::vector<ShownCombo> shown_;  // this frame's
    std::size_t stage_ = 0;
    Step step_ = Step::set_up;
    int due_ = 1;  // the panels exist once the first frame has drawn them
    std::vector<std::size_t> targets_;
    std::size_t target_ = 0;
    std::string whole_;
    ImFont* font_ = nullptr;
    std::map<int, Vec2> moves_;  // pointer moves before the frame
};

void walk_every_combo(WindowSize size) {
    const test::CardEnginePlaces places;  // a data folder of its own
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    ComboWalk walk(app);
    test::WindowScript script;
    script.settings.width = size.width;
    script.settings.height = size.height;
    script.last_frame = most_frames;
    for (int frame = 0; frame <= most_frames; ++frame) {
        script.events.push_back({frame, [&walk, frame](WindowEvents& events) {
                                     if (const auto at = walk.pointer_before(frame))
                                         events.pointer_moved(*at);
                                 }});
    }
    const test::WindowRun run = test::run_editor_frames(
        app, script, [&](int, GuiCtx&) { walk.before(); },
        [&](int frame, GuiCtx& ctx) { walk.after(frame, ctx); });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(walk.stages_done(), stages().size());
}

TEST(ComboWindow, EveryFaceReadsAtTheUsualSize) {
    walk_every_combo({1360, 820});
}

TEST(ComboWindow, EveryFaceReadsAtTheSmallestSize) {
    walk_every_combo({960, 600});
}

}  // namespace
}  // namespace tav
