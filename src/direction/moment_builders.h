#pragma once

#include <string>

#include "direction/layout_tree.h"
#include "direction/moment_values.h"

namespace tav {

// Each moment's `build` makes its items in play order at the origin, taking ids from the project;
// its `summary` gives the voice line said over it. Neither fails: missing fields take defaults.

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

std::string summary_hook_question(const FieldValues& values);
std::string summary_promise(const FieldValues& values);
std::string summary_big_number(const FieldValues& values);
std::string summary_definition(const FieldValues& values);
std::string summary_points(const FieldValues& values);
std::string summary_flow(const FieldValues& values);
std::string summary_before_after(const FieldValues& values);
std::string summary_myth_fact(const FieldValues& values);
std::string summary_mistake(const FieldValues& values);
std::string summary_character(const FieldValues& values);
std::string summary_turning_point(const FieldValues& values);
std::string summary_steps(const FieldValues& values);
std::string summary_compare(const FieldValues& values);
std::string summary_chart(const FieldValues& values);
std::string summary_timeline(const FieldValues& values);
std::string summary_quote(const FieldValues& values);
std::string summary_recap(const FieldValues& values);
std::string summary_takeaway(const FieldValues& values);
std::string summary_call_to_action(const FieldValues& values);

}  // namespace tav
