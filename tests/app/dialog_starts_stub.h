#pragma once

#include <optional>
#include <vector>

#include "app/editor_records.h"

namespace tav::test {

// Test-only stand-ins for the project dialogs' starters (dialog_starts_stub.cpp): instead of
// showing a dialog they record that it was asked for.
struct DialogStart {
    enum Kind { open, save_as } kind = open;
    std::optional<FileAction> then;  // save_as only
    friend bool operator==(const DialogStart&, const DialogStart&) = default;
};

// The dialogs started since the last call, oldest first; the record is emptied.
std::vector<DialogStart> take_dialog_starts();

}  // namespace tav::test
