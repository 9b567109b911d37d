#pragma once

#include "direction/layout_tree.h"
#include "direction/moment_values.h"

namespace tav {

// Each moment's `build` makes its items in play order at the origin, taking ids from the project,
// and gives each sentence of its voice line (each step of a list) to the item that shows its
// words as narration, so that it is said as they appear. It never fails: missing fields take
// defaults.

LayoutNode build_hook_question(SnippetContext& context, const FieldValues& values);
LayoutNode build_promise(SnippetContext& context, const FieldValues& values);
LayoutNode build_big_number(SnippetContext& context, const FieldValues& values);
LayoutNode build_definition(SnippetContext& context, const FieldValues& values);
// Holds no item when the heading is blank and there are no points.
LayoutNode build_points(SnippetContext& context, const FieldValues& values);
// Holds no item when there are no stages.
LayoutNode build_flow(SnippetContext& context, const FieldValues& values);
LayoutNode build_before_after(SnippetContext& context, const FieldValues& values);
LayoutNode build_myth_fact(SnippetContext& context, const FieldValues& values);
LayoutNode build_mistake(SnippetContext& context, const FieldValues& values);
LayoutNode build_character(SnippetContext& context, const FieldValues& values);
LayoutNode build_turning_point(SnippetContext& context, const FieldValues& values);
LayoutNode build_steps(SnippetContext& context, const FieldValues& values);
LayoutNode build_compare(SnippetContext& context, const FieldValues& values);
LayoutNode build_chart(SnippetContext& context, const FieldValues& values);
LayoutNode build_timeline(SnippetContext& context, const FieldValues& values);
LayoutNode build_quote(SnippetContext& context, const FieldValues& values);
LayoutNode build_recap(SnippetContext& context, const FieldValues& values);
// The headline glides from an earlier item that echoes it: one sharing at least two words and at
// least half of the headline's words of four or more characters.
LayoutNode build_takeaway(SnippetContext& context, const FieldValues& values);
LayoutNode build_call_to_action(SnippetContext& context, const FieldValues& values);

}  // namespace tav
