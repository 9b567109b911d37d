/*
 * Holds two small drawings as text, a Lottie animation and an SVG picture, and puts them on disk
 * as ordinary files where they are absent. The table ties each label to its file name and content,
 * and ensure_vector_samples walks that table for the folder its caller passes. Nothing is
 * remembered between calls: what is on disk decides, so a sample that was deleted is written again
 * at the next call.
 */
#include "app/vector_samples.h"

#include <sys/stat.h>

#include <array>
#include <climits>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "model/data_folder.h"
#include "platform/atomic_file.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// A ball that drops, squashes on landing and rises again over a shadow that grows as it nears:
// 60 frames at 30 fps on a 400 × 400 stage. Eased keys carry their tangents.
constexpr std::string_view bouncing_ball =
    R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":400,"h":400,"nm":"Bouncing ball","ddd":0,)"
    R"("assets":[],"layers":[)"
    R"({"ddd":0,"ind":1,"ty":4,"nm":"ball","sr":1,"ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},)"
    R"("p":{"a":1,"k":[)"
    R"({"t":0,"s":[200,90,0],"i":{"x":[0.6],"y":[0]},"o":{"x":[0.4],"y":[1]}},)"
    R"({"t":30,"s":[200,300,0],"i":{"x":[0.6],"y":[0]},"o":{"x":[0.4],"y":[1]}},)"
    R"({"t":60,"s":[200,90,0]}]},)"
    R"("a":{"a":0,"k":[0,0,0]},)"
    R"("s":{"a":1,"k":[)"
    R"({"t":0,"s":[100,100,100],"i":{"x":[0.5],"y":[1]},"o":{"x":[0.5],"y":[0]}},)"
    R"({"t":28,"s":[100,100,100],"i":{"x":[0.5],"y":[1]},"o":{"x":[0.5],"y":[0]}},)"
    R"({"t":31,"s":[125,78,100],"i":{"x":[0.5],"y":[1]},"o":{"x":[0.5],"y":[0]}},)"
    R"({"t":36,"s":[100,100,100]}]}},)"
    R"("ao":0,"shapes":[)"
    R"({"ty":"el","nm":"circle","p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[110,110]}},)"
    R"({"ty":"fl","nm":"fill","c":{"a":0,"k":[0.95,0.45,0.2,1]},"o":{"a":0,"k":100}},)"
    R"({"ty":"st","nm":"stroke","c":{"a":0,"k":[0.13,0.13,0.16,1]},"o":{"a":0,"k":100},)"
    R"("w":{"a":0,"k":8},"lc":2,"lj":2}],)"
    R"("ip":0,"op":60,"st":0,"bm":0},)"
    R"({"ddd":0,"ind":2,"ty":4,"nm":"shadow","sr":1,"ks":{"o":{"a":0,"k":30},"r":{"a":0,"k":0},)"
    R"("p":{"a":0,"k":[200,362,0]},"a":{"a":0,"k":[0,0,0]},)"
    R"("s":{"a":1,"k":[)"
    R"({"t":0,"s":[50,50,100],"i":{"x":[0.6],"y":[0]},"o":{"x":[0.4],"y":[1]}},)"
    R"({"t":30,"s":[110,110,100],"i":{"x":[0.6],"y":[0]},"o":{"x":[0.4],"y":[1]}},)"
    R"({"t":60,"s":[50,50,100]}]}},)"
    R"("ao":0,"shapes":[)"
    R"({"ty":"el","p":{"a":0,"k":[0,0]},"s":{"a":0,"k":[120,24]}},)"
    R"({"ty":"fl","c":{"a":0,"k":[0,0,0,1]},"o":{"a":0,"k":100}}],)"
    R"("ip":0,"op":60,"st":0,"bm":0}]})";

// A sun rising between two hills under a sky with two birds.
constexpr std::string_view sunrise =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 300" width="400" height="300">
  <rect width="400" height="300" fill="#bfe3f5"/>
  <circle cx="200" cy="190" r="70" fill="#ffcc3d" stroke="#222228" stroke-width="5"/>
  <path d="M0 210 Q100 150 200 210 T400 210 L400 300 L0 300 Z" fill="#5db36b" stroke="#222228" stroke-width="5"/>
  <path d="M0 250 Q120 205 240 250 T400 245 L400 300 L0 300 Z" fill="#3e8d55" stroke="#222228" stroke-width="5"/>
  <path d="M60 70 q15 -20 30 0 q15 -20 30 0" fill="none" stroke="#222228" stroke-width="4" stroke-linecap="round"/>
  <path d="M280 50 q12 -16 24 0 q12 -16 24 0" fill="none" stroke="#222228" stroke-width="4" stroke-linecap="round"/>
</svg>
)";

}  // namespace

// The views point at string literals, which live as long as the program, so entries can be handed
// around without copying the text. The header's extern declaration gives this const array external
// linkage.
const std::array<VectorSample, 2> vector_samples_table{{
    {"Bouncing ball (Lottie)", "bouncing-ball.json", bouncing_ball},
    {"Sunrise (SVG)", "sunrise.svg", sunrise},
}};

std::filesystem::path samples_dir() {
    return data_dir() / "samples";
}

void ensure_vector_samples(const std::filesystem::path& folder) {
    std::error_code ignored;
    // The error_code overload reports a failure there instead of throwing, and a folder that
    // already exists is no error. The loop below runs either way.
    fs::create_directories(folder, ignored);
    // Runs every frame the section is open: the path is made on the stack. One too long for the
    // system could be neither found nor written.
    for (const VectorSample& sample : vector_samples_table) {
        // Left uninitialised on purpose of cost: only the bytes up to the terminator are written
        // and read.
        std::array<char, PATH_MAX> file;
        // Writes at most size - 1 characters, which keeps one byte for the terminator that stat
        // needs. The folder goes in as its native string, so it appears as it is, without quoting.
        const auto made = fmt::format_to_n(file.data(), file.size() - 1, "{}/{}", folder.native(),
                                           sample.file_name);
        // `made.size` is the length the whole path needs, even when it was cut short, so this
        // catches truncation. It skips just this sample, as a shorter name may still fit:
        // "sunrise.svg" takes 11 characters, "bouncing-ball.json" 18.
        if (made.size > file.size() - 1) continue;
        *made.out = '\0';
        // The `struct` keyword is needed because the function stat hides the type of the same
        // name.
        struct stat info {};
        // Anything found under the name counts, whatever its content, so a sample the user has
        // edited is kept.
        if (stat(file.data(), &info) == 0) continue;
        (void)write_file_atomic(std::string_view(file.data(), made.size), sample.content);
    }
}

}  // namespace tav
