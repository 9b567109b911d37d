#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "model/project.h"

namespace tav {

// How long the music made for a board is: compute_total_secs, at least 10 s.
float music_length_secs(const Project& project);

// "music-{mood in lower case}-{unix seconds}" in the project's media folder (the music maker adds
// ".wav").
std::filesystem::path music_output_base(const std::optional<std::filesystem::path>& project_path,
                                        std::string_view mood, int64_t unix_secs);

// Starts "Making music…" ("music") for the board with the editor's maker, mood and style, unless
// a music job runs.
void start_music_job(EditorApp& app, const GuiCtx& ctx);

// The last `count` lines of the install log, oldest first, read from at most its last 64 KiB;
// "\n" and "\r\n" ends removed; nothing for a missing or unreadable file. `lines` is replaced.
inline constexpr std::size_t install_log_lines = 8;
void install_log_tail(const std::filesystem::path& log, std::vector<std::string>& lines,
                      std::size_t count = install_log_lines);

// Opens an http or https address in the default web browser (xdg-open, detached, the address as
// its one argument). False, and nothing run, for any other address.
bool open_web_page(std::string_view address);

}  // namespace tav
