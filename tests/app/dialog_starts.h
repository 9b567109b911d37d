#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

#include "app/editor_app.h"
#include "tests/platform/fake_dialog_programs.h"

namespace tav::test {

// Which project dialog the editor started, with the action a save carries.
struct DialogStart {
    enum Kind { open, save_as } kind = open;
    std::optional<FileAction> then;  // save_as only
    friend bool operator==(const DialogStart&, const DialogStart&) = default;
};

// A fake zenity that answers every dialog with one file, so a test sees the dialogs the editor
// started in what they send on its dialog channel.
class AnsweringDialogs {
  public:
    AnsweringDialogs() { programs_.write("zenity", "/tmp/chosen.tavrodoc\n"); }

    // The dialogs' results: `expected` of them (waiting up to 10 s each), then any more that come
    // within a moment, taken off the channel.
    std::vector<DialogStart> take(EditorApp& app, std::size_t expected) const {
        std::vector<DialogStart> starts;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (true) {
            if (starts.size() >= expected)
                deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            auto result = app.dialogs.rx.recv_until(deadline);
            if (!result) return starts;
            if (const auto* save = std::get_if<dialog_result::SaveAs>(&*result)) {
                starts.push_back({DialogStart::save_as, save->then});
            } else {
                starts.push_back({DialogStart::open, std::nullopt});
            }
        }
    }

  private:
    FakeDialogPrograms programs_;
};

}  // namespace tav::test
