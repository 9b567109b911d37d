/*
 * Builds the argument properties of the tools that direct a video or build one from templates and
 * snippets. The functions hold no state and return a new object on each call. Template and snippet
 * names are read from the key lists in the model, so the schemas follow those lists.
 */
#include "mcp/tools/json_values.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/tool_schemas_p.h"
#include "model/enum_words.h"

namespace tav {

using nlohmann::json;

// The double braces matter: the outer pair makes an object with one key. A single pair would give
// an array holding the word and its schema.
json auto_direct_properties() {
    // Every word but "bold" gives the subtle pass, so the words are no enum.
    return {{"style", schema_property("string",
                                      "subtle (default) or bold; bold adds pops and floating "
                                      "emphasis.")}};
}

json create_from_template_properties() {
    return {
        {"template", enum_property("string", json_string_array(template_keys()))},
        {"fields", schema_property("object",
                                   "Content by field key (see list_templates). Strings, or arrays "
                                   "for one-per-line fields.")},
        {"voice", schema_property("boolean",
                                  "Record the voice-over for every beat now (needs a voice model; "
                                  "the computer's own voice always works).")},
    };
}

json add_snippet_properties() {
    return {
        {"snippet", enum_property("string", json_string_array(snippet_keys()))},
        {"fields", schema_property("object")},
        {"voice", schema_property("boolean")},
    };
}

}  // namespace tav
