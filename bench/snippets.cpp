// Inserts each of the 19 moments from its defaults onto a Tall board of 200 items and onto an
// empty Tall board, every time into a fresh copy of the board (the copy is not timed, and keeps
// the spare room of the board it copies, as a session's board grown by its edits has), measuring
// with the built-in fonts after a warm-up pass. Each insertion counts at its best of several
// rounds; the boards take turns, so both meet the same load of the machine. The last line is the
// total on the full board over the total on the empty one: what measuring the board's items adds
// to building the moment itself.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

#include <fmt/core.h>

#include "direction/insert_snippet.h"
#include "direction/snippet_table.h"
#include "model/project.h"
#include "render/element_size.h"
#include "render/fonts/font_context.h"

#include "bench_run.h"

namespace snippets_bench {
namespace {

using namespace tav;
using bench::Clock;
using bench::seconds_since;

constexpr int rounds = 15;
constexpr std::size_t full_board_items = 200;

using MomentTimes = std::array<double, SNIPPETS.size()>;
// A moment's values by name; none given inserts it from its defaults.
using Values = std::map<std::string, std::string>;

Project empty_tall_board() {
    Project project = new_project();
    project.shape = Shape::Tall;
    return project;
}

// A Tall board of the moments one after another, in table order and over again, cut at 200
// items: texts, drawings, arrows and cards in the mix a made video has.
Project full_tall_board(const ItemMeasure& measure, const Values& defaults) {
    Project project = empty_tall_board();
    for (std::size_t i = 0; project.elements.size() < full_board_items; ++i)
        (void)insert_snippet(project, SNIPPETS[i % SNIPPETS.size()].key, defaults, measure);
    project.elements.resize(full_board_items);
    return project;
}

// Lowers each moment's best with this round's seconds for its insertion into a copy of `board`;
// false when an insertion fails.
bool time_round(const Project& board, const ItemMeasure& measure, const Values& defaults,
                MomentTimes& best) {
    for (std::size_t i = 0; i < SNIPPETS.size(); ++i) {
        Project project = board;
        project.elements.reserve(board.elements.capacity());
        const auto start = Clock::now();
        const auto inserted = insert_snippet(project, SNIPPETS[i].key, defaults, measure);
        const double seconds = seconds_since(start);
        if (!inserted) {
            std::fprintf(stderr, "%s\n", inserted.error().c_str());
            return false;
        }
        best[i] = std::min(best[i], seconds);
    }
    return true;
}

double total_ms(const MomentTimes& best) {
    double total = 0.0;
    for (const double seconds : best)
        total += seconds;
    return total * 1000.0;
}

}  // namespace

int main(int, char**) {
    FontContext context = build_font_context({});
    const ItemMeasure measure = item_measure(context);
    const Project empty = empty_tall_board();
    const Values defaults;
    const Project full = full_tall_board(measure, defaults);

    MomentTimes warm_up;
    warm_up.fill(1e30);
    if (!time_round(full, measure, defaults, warm_up) ||
        !time_round(empty, measure, defaults, warm_up))
        return 1;

    MomentTimes on_empty;
    MomentTimes on_full;
    on_empty.fill(1e30);
    on_full.fill(1e30);
    for (int round = 0; round < rounds; ++round) {
        if (!time_round(full, measure, defaults, on_full) ||
            !time_round(empty, measure, defaults, on_empty))
            return 1;
    }
    const double full_ms = total_ms(on_full);
    const double empty_ms = total_ms(on_empty);
    fmt::print("on a Tall board of {} items: {:.3f} ms for the {} moments\n", full.elements.size(),
               full_ms, SNIPPETS.size());
    fmt::print("on an empty Tall board: {:.3f} ms for the {} moments\n", empty_ms, SNIPPETS.size());
    fmt::print("snippets: {:.2f} (goal: at most 2.0)\n", full_ms / empty_ms);
    return 0;
}

}  // namespace snippets_bench
