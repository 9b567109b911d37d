// Test-only definitions of the project dialogs' starters, which record the request; the
// dialogs themselves are tested with their workers.
#include "tests/app/dialog_starts_stub.h"

#include <mutex>
#include <utility>

#include "app/dialog_workers.h"

namespace tav {
namespace {

std::mutex starts_mutex;
std::vector<test::DialogStart> starts;

void record(test::DialogStart start) {
    const std::scoped_lock lock(starts_mutex);
    starts.push_back(start);
}

}  // namespace

void start_open_dialog(EditorApp&, GuiCtx&) {
    record({.kind = test::DialogStart::open, .then = std::nullopt});
}

void start_save_as_dialog(EditorApp&, GuiCtx&, std::optional<FileAction> then) {
    record({.kind = test::DialogStart::save_as, .then = then});
}

std::vector<test::DialogStart> test::take_dialog_starts() {
    const std::scoped_lock lock(starts_mutex);
    return std::exchange(starts, {});
}

}  // namespace tav
