#include "ai/install_folder_swap.h"

#include <cstdio>
#include <system_error>

#include "platform/errno_text.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

bool exists_here(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

}  // namespace

void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::expected<FolderSwap, std::string> stage_folder(const fs::path& live) {
    const std::string name = live.filename().native();
    FolderSwap swap{live, live.parent_path() / ("." + name + "-new"),
                    live.parent_path() / ("." + name + "-old")};
    remove_quietly(swap.staged);
    remove_quietly(swap.parked);
    std::error_code error;
    fs::create_directories(swap.staged, error);
    if (error) return std::unexpected(errno_text(error.value()));
    return swap;
}

std::expected<void, std::string> swap_in(FolderSwap& swap) {
    if (exists_here(swap.live)) {
        if (std::rename(swap.live.c_str(), swap.parked.c_str()) != 0) {
            return std::unexpected(errno_text(errno));
        }
        swap.had_live = true;
    }
    if (std::rename(swap.staged.c_str(), swap.live.c_str()) != 0) {
        const int error = errno;
        if (swap.had_live) (void)std::rename(swap.parked.c_str(), swap.live.c_str());
        swap.had_live = false;
        return std::unexpected(errno_text(error));
    }
    swap.swapped = true;
    return {};
}

void put_back(FolderSwap& swap) {
    if (swap.swapped) {
        remove_quietly(swap.live);
        if (swap.had_live) (void)std::rename(swap.parked.c_str(), swap.live.c_str());
        swap.swapped = false;
        swap.had_live = false;
    }
    remove_quietly(swap.staged);
}

void drop_parked(const FolderSwap& swap) {
    remove_quietly(swap.parked);
}

}  // namespace tav
