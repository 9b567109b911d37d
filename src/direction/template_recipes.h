#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "direction/moment_values.h"
#include "direction/template_beats.h"

namespace tav {

// Where the text of one moment field of a recipe beat comes from.
struct BeatField {
    enum class Source : std::uint8_t { Field, Fixed, Empty };
    std::string_view key;  // the moment's field
    Source source = Source::Empty;
    std::string_view text;  // the template field a Field reads, or the text a Fixed writes
};

// When a recipe beat goes in, judged on the template value `on`.
enum class BeatWhen : std::uint8_t { Always, NotEmpty, Empty, HasLines, HasTwoLines };

struct RecipeBeat {
    std::string_view moment;
    std::span<const BeatField> fields;  // every field of the moment
    BeatWhen when = BeatWhen::Always;
    std::string_view on;
};

// How a template turns its values into beats: the opening beat of one template field (none when
// `opening` is empty), its own beats in order, then the closing beats.
struct Recipe {
    std::string_view opening;
    std::span<const RecipeBeat> beats;
};

// The beats of a template video, read from the template's values.
std::vector<Beat> run_recipe(const Recipe& recipe, const FieldValues& values);

extern const Recipe explain_recipe;
extern const Recipe tips_recipe;
extern const Recipe myth_recipe;
extern const Recipe problem_solution_recipe;
extern const Recipe how_to_recipe;
extern const Recipe one_number_recipe;
extern const Recipe doing_it_wrong_recipe;
extern const Recipe case_study_recipe;
extern const Recipe story_recipe;
extern const Recipe compare_recipe;
extern const Recipe history_recipe;
extern const Recipe data_recipe;

}  // namespace tav
