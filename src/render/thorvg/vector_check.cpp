/*
 * Runs the vector check in a child process and turns its output into a result. The size of a good
 * answer is worked out from the request beforehand, and the child is held to that size and to a
 * time limit. An error means the check couldn't be carried out; a child that failed, ran late or
 * answered with another size still yields a run, with its exit recorded but no info or pixels
 * taken over.
 */
#include "render/thorvg/vector_check_p.h"

#include <cstring>
#include <utility>

#include <fmt/core.h>

#include "base/process_setting.h"
#include "base/try.h"
#include "platform/folders.h"

namespace tav {
namespace {

constexpr const char* check_program_name = "tavrolin-vector-check";

ProcessSetting<VectorCheckLimits>& limits_setting() {
    static ProcessSetting<VectorCheckLimits> setting;
    return setting;
}

// A program named in the limits wins, and the program's own folder isn't looked up then.
std::expected<std::filesystem::path, std::string> check_program(const VectorCheckLimits& limits) {
    if (limits.program) return *limits.program;
    const std::optional<std::filesystem::path> folder = program_folder();
    if (!folder)
        return std::unexpected("Couldn't find the vector check: the program's folder is unknown.");
    return *folder / check_program_name;
}

}  // namespace

VectorCheckLimits vector_check_limits() {
    return limits_setting().get();
}

void set_vector_check_limits(VectorCheckLimits limits) {
    limits_setting().set(std::move(limits));
}

std::vector<std::string> vector_check_args(const std::filesystem::path& program,
                                           const VectorCheckRequest& request,
                                           const VectorCheckLimits& limits) {
    // The processor limit lies a second past the wait, so the wait ends a check first; the limit
    // ends one that outlives this program.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(limits.time).count() + 1;
    // Position is the only label these values have, so their order is part of the contract with
    // the check program. Rounding up keeps the processor limit past the wait: 1500 ms becomes 2 +
    // 1 = 3 seconds, where cutting off would give 2.
    return {program.string(),
            fmt::format("{}", limits.memory),
            fmt::format("{}", seconds),
            request.engine,
            request.file,
            fmt::format("{}", request.frame),
            fmt::format("{}", request.width),
            fmt::format("{}", request.height)};
}

std::expected<VectorCheckRun, std::string> run_vector_check(const VectorCheckRequest& request,
                                                            const VectorCheckLimits& limits) {
    const std::filesystem::path program = TAV_TRY(check_program(limits));
    // One VectorInfo, then four bytes per pixel: a 100 × 50 request expects 20,000 bytes after the
    // info. Widening the first factor makes the product a size_t calculation.
    const std::size_t answer_size =
        sizeof(VectorInfo) + std::size_t{request.width} * request.height * 4;
    // One thread for librsvg's pool and few malloc arenas: the memory limit counts every thread's
    // stack and every arena's reservation, which the pool would otherwise make one per processor.
    ChildProcess child = TAV_TRY(ChildProcess::start({
        .args = vector_check_args(program, request, limits),
        .output_limit = answer_size,
        .over_limit = OverLimit::ends_child,
        .extra_env = {{"RAYON_NUM_THREADS", "1"}, {"MALLOC_ARENA_MAX", "2"}},
        .name = "the vector check",
    }));
    VectorCheckRun run;
    const std::optional<ChildExit> ended =
        TAV_TRY(child.wait_until({.at = ChildProcess::Clock::now() + limits.time}));
    // No exit by the deadline means the child is killed; timed_out then keeps its output from
    // being used, even if it is complete.
    if (ended) {
        run.exit = *ended;
    } else {
        run.exit = TAV_TRY(child.kill());
        run.timed_out = true;
    }
    const ChildOutput output = child.take_output();
    // The size must match exactly, as the copy below reads a whole VectorInfo and takes the rest
    // as pixels.
    if (run.timed_out || run.exit.exit_code != 0 || output.output.size() != answer_size ||
        output.output_dropped != 0) {
        return run;
    }
    VectorInfo info;
    // Copied bytewise because the buffer needn't be aligned for a VectorInfo. Both programs must
    // agree on the struct's layout.
    std::memcpy(&info, output.output.data(), sizeof info);
    run.info = info;
    run.pixels.assign(output.output.begin() + sizeof info, output.output.end());
    return run;
}

}  // namespace tav
