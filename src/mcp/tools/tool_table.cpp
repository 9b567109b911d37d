/*
 * Ties each tool's name and description to its schema function, its handler and the flags on how
 * it uses the session. The table is constant data with no logic: the catalogue code reads the
 * names, descriptions, required arguments and property functions from it to build what agents see,
 * while the handlers are defined behind the included tool headers. Adding a tool therefore means
 * adding a row here, a handler and, when it takes arguments, a properties function declared in
 * tool_schemas_p.h.
 */
#include "mcp/tools/tool_table_p.h"

#include "mcp/tools/card_tools.h"
#include "mcp/tools/direction_tools.h"
#include "mcp/tools/edit_tools.h"
#include "mcp/tools/item_tools.h"
#include "mcp/tools/job_tools.h"
#include "mcp/tools/listing_tools.h"
#include "mcp/tools/project_tools.h"
#include "mcp/tools/render_tools.h"
#include "mcp/tools/scene_tool.h"
#include "mcp/tools/setup_tools.h"
#include "mcp/tools/slide_builder.h"
#include "mcp/tools/status_tool.h"
#include "mcp/tools/voice_tools.h"

namespace tav {
namespace {

// Row order is the order agents see in tools/list, and schemas are matched to rows by position.
// Fields must be written in ToolRow's declaration order; one left out keeps its default, so
// get_project, with no properties function, gets an empty property object. Names in `required`
// should also be described by the row's properties or, with item_properties, by the shared ones.
// The terminal listing shows a description only up to its first ". ", so the opening sentence must
// stand alone: add_text is listed as "Add text". The rows marked SessionUse::edits each require an
// item index; add_slide leaves saves_itself unset because call_tool saves after it.
constexpr ToolRow tool_table[] = {
    {.name = "create_project",
     .description = "Start a new Tavrolin project and save it to `path` (.tavrodoc). The open app "
                    "window can open the same file and will follow your changes live.",
     .required = {text_argument("path")},
     .properties = create_project_properties,
     .handler = create_project_tool,
     .use = SessionUse::replaces,
     .saves_itself = true},
    {.name = "open_project",
     .description = "Open an existing .tavrodoc project.",
     .required = {text_argument("path")},
     .properties = open_project_properties,
     .handler = open_project_tool,
     .use = SessionUse::replaces},
    {.name = "get_project",
     .description = "Describe the current project: scene settings and every item in play order "
                    "(index, kind, position, size, timing, animation, narration).",
     .handler = get_project_tool},
    {.name = "list_options",
     .description = "Everything you can use: drawings, entrance/emphasis/exit animations, hand "
                    "styles, backgrounds, music moods, recommended fonts and the voice/music "
                    "models with how well each runs on this computer.",
     .handler = list_options_tool},
    {.name = "list_fonts",
     .description =
         "Search fonts: curated video fonts, the full Google Fonts catalogue and fonts on this "
         "computer. Any Google font name works in add_text; it is downloaded automatically.",
     .properties = list_fonts_properties,
     .handler = list_fonts_tool},
    {.name = "add_drawing",
     .description =
         "Add a built-in line drawing (see list_options). It is appended to the play order.",
     .required = {text_argument("name")},
     .item_properties = true,
     .properties = add_drawing_properties,
     .handler = add_drawing_tool,
     .use = SessionUse::changes},
    {.name = "add_text",
     .description = "Add text. Good reveals for text: typewriter, word_by_word, cascade, draw.",
     .required = {text_argument("text")},
     .item_properties = true,
     .properties = add_text_properties,
     .handler = add_text_tool,
     .use = SessionUse::changes},
    {.name = "add_image",
     .description =
         "Add a picture from this computer: png/jpg/gif/webp, an SVG, or a Lottie animation "
         "(.json/.lot, played by ThorVG). Pictures default to the 'stages' reveal: one colour, "
         "then a black-and-white sketch, then grey, then full colour.",
     .required = {text_argument("path")},
     .item_properties = true,
     .properties = add_image_properties,
     .handler = add_image_tool,
     .use = SessionUse::changes},
    {.name = "install_thorvg",
     .description = "Download the ThorVG vector engine (about 2 MB, once) so SVG and Lottie files "
                    "can be used. add_image does this automatically when needed.",
     .handler = install_thorvg_tool},
    {.name = "update_element",
     .description = "Change any property of the item at `index` (0-based play order).",
     .required = {index_argument("index")},
     .item_properties = true,
     .properties = update_element_properties,
     .handler = update_element_tool,
     .use = SessionUse::edits},
    {.name = "remove_element",
     .description = "Delete the item at `index`.",
     .required = {index_argument("index")},
     .properties = remove_element_properties,
     .handler = remove_element_tool,
     .use = SessionUse::edits},
    {.name = "move_element",
     .description = "Change the play order: move item `from` to position `to`.",
     .required = {index_argument("from"), index_argument("to")},
     .properties = move_element_properties,
     .handler = move_element_tool,
     .use = SessionUse::edits},
    {.name = "set_scene",
     .description =
         "Scene settings: look, hand, camera, voice pacing, captions, sound effects, music. For "
         "cinematic results: camera_style swoop, camera_drift true, voice_pacing flow, captions "
         "true, hand_look shaded. Sound effects (sfx) are off unless the person asks for them.",
     .properties = set_scene_properties,
     .handler = set_scene_tool,
     .use = SessionUse::changes,
     .saves_itself = true},
    {.name = "add_slide",
     .description = "Presentation helper: adds a slide (title, optional bullet points and an "
                    "optional drawing) in its own frame to the right of the existing content, with "
                    "a camera that shows the whole slide. In a tall or square project the slide is "
                    "stacked top to bottom with lines wrapped to fit a phone screen.",
     .required = {text_argument("title")},
     .properties = add_slide_properties,
     .handler = build_slide,
     .use = SessionUse::changes},
    {.name = "auto_layout",
     .description = "Re-arrange all items neatly: grid, row, column or zigzag.",
     .properties = auto_layout_properties,
     .handler = auto_layout_tool,
     .use = SessionUse::changes,
     .saves_itself = true},
    {.name = "check_device",
     .description = "Test this computer (memory, graphics card, disk, Python) and rate every local "
                    "voice and music model: runs well, runs slowly, or too heavy.",
     .handler = check_device_tool},
    {.name = "install_model",
     .description = "Install a local voice/music model into Tavrolin's private Python environment. "
                    "Can take many minutes and gigabytes.",
     .required = {text_argument("id")},
     .properties = install_model_properties,
     .handler = install_model_tool},
    {.name = "add_narration",
     .description =
         "Generate a voice-over that starts when the item at `index` appears. By default "
         "(voice_pacing 'flow') the voice runs on over the following items and slides: the "
         "animation never stops to wait, and clips queue so voices never overlap. Write one "
         "narration per shot or scene (it can span several items) rather than one per item. "
         "Default model: the best installed one, else the computer voice.",
     .required = {index_argument("index"), text_argument("text")},
     .properties = add_narration_properties,
     .handler = add_narration_tool,
     .use = SessionUse::edits},
    {.name = "cinematic_guide",
     .description = "Read this first: the playbook for broadcast-quality, engaging whiteboard "
                    "videos (hook, pacing, camera, voice, sound, ending).",
     .handler = cinematic_guide_tool},
    {.name = "review_production",
     .description =
         "Review the animation like an editor: a 0-100 score, strengths, and specific issues with "
         "fixes (hook, pacing, readability, variety, emphasis, camera, voice gaps, captions, "
         "music, fonts, contrast, ending). Run it before exporting and fix what it finds.",
     .handler = review_production_tool},
    {.name = "auto_direct",
     .description = "Apply a cinematic polish pass: swoop camera with slow push-ins, realistic "
                    "hand with shadow, board texture, vignette, flowing voice with captions, "
                    "reading-paced timing, varied entrances, a fast hook and a wide ending. "
                    "Returns what changed and the new review score.",
     .properties = auto_direct_properties,
     .handler = auto_direct_tool,
     .use = SessionUse::changes},
    {.name = "make_music",
     .description = "Make background music and set it on the scene. model 'composer' (built in, "
                    "instant) or an installed AI music model.",
     .properties = make_music_properties,
     .handler = make_music_tool,
     .use = SessionUse::changes},
    {.name = "save_project",
     .description = "Save the project (optionally to a new path).",
     .properties = save_project_properties,
     .handler = save_project_tool,
     .use = SessionUse::changes,
     .saves_itself = true},
    {.name = "list_templates",
     .description =
         "Read this first when someone wants a whole video: ready-made video structures (explain "
         "an idea, quick tips, myth and fact, problem and solution, step by step, one big number, "
         "a short story, this or that, how it happened, what the numbers say), each with its form "
         "fields and an example. create_from_template builds the full video from them.",
     .handler = list_templates_tool},
    {.name = "create_from_template",
     .description =
         "Build a whole video from a template in one call: every beat laid out for the project's "
         "shape (wide, tall or square), with camera, timing, emphasis, captions and a voice-over "
         "script on each beat. Fill `fields` with the person's content (see list_templates); a "
         "field you leave out is left out with its part of the video (the notes name them), and "
         "with no fields at all you get the example video. "
         "voice:true also records the voice-overs with the best installed voice. Appends to the "
         "current project; start with create_project (shape:'tall' for TikTok, Reels and Shorts) "
         "for a fresh video.",
     .required = {text_argument("template", "Call list_templates to see them.")},
     .properties = create_from_template_properties,
     .handler = create_from_template_tool,
     .use = SessionUse::changes},
    {.name = "list_snippets",
     .description = "Short reusable beats (2-8 s) you can drop into any video: hook question, "
                    "promise, big number, definition, three points, cause and effect, before and "
                    "after, myth and fact, common mistake, meet someone, turning point, steps, "
                    "compare, chart, timeline, quote, recap, takeaway, call to action. Each lists "
                    "its fields, an example and the role it plays (hook, explain, proof, close).",
     .handler = list_snippets_tool},
    {.name = "add_snippet",
     .description =
         "Add one snippet as its own shot after the existing content, laid out for the project's "
         "shape, with camera, timing, one emphasis and a voice-over script. Fields you leave out "
         "are left out with their part (the notes name them); with no fields you get the example. "
         "voice:true records the voice-over now.",
     .required = {text_argument("snippet", "Call list_snippets to see them.")},
     .properties = add_snippet_properties,
     .handler = add_snippet_tool,
     .use = SessionUse::changes},
    {.name = "list_cards",
     .description =
         "Read this before adding cards: every card template (chart, big number, table, compare, "
         "steps, timeline, checklist, quote, code, name title, end card, equation, your own HTML) "
         "with its fields and an example, plus the guide for writing your own HTML.",
     .handler = list_cards_tool},
    {.name = "add_card",
     .description =
         "Add an HTML card: structured content laid out and animated by a browser engine, then "
         "drawn on the board like any picture (camera, entrances, exits and emphasis all work). "
         "Animated cards play their own motion frame-exactly and use the 'instant' reveal by "
         "default. Put content in `fields` (or as top-level keys), e.g. {template:'chart', "
         "fields:{title:'Sales', data:'Q1, 120\\nQ2, 180'}}. Lists can be given as arrays. The "
         "card engine is fetched automatically if this computer has no Chrome, Edge or Chromium.",
     .required = {text_argument("template", "Call list_cards to see them.")},
     .item_properties = true,
     .properties = add_card_properties,
     .handler = add_card_tool,
     .use = SessionUse::changes},
    {.name = "add_html",
     .description = "Add your own HTML and CSS as a card (see list_cards custom_html for the "
                    "variables, ready-made animation classes, counters and brenso.onSeek). Motion "
                    "runs on the video clock, so exports are frame-exact. No network: inline "
                    "pictures as data: URLs. Give html, css or both.",
     .item_properties = true,
     .properties = add_html_properties,
     .handler = add_html_tool,
     .use = SessionUse::changes},
    {.name = "update_card",
     .description = "Change a card's content, template, animation, font or width (plus any item "
                    "property). Fields are merged: give only what changes.",
     .required = {index_argument("index")},
     .item_properties = true,
     .properties = update_card_properties,
     .handler = update_card_tool,
     .use = SessionUse::edits},
    {.name = "preview_card",
     .description = "Save one card as a PNG (fast, no full frame): its finished look, or the "
                    "moment `time` seconds into its own animation.",
     .required = {index_argument("index"), text_argument("out")},
     .properties = preview_card_properties,
     .handler = preview_card_tool},
    {.name = "install_card_engine",
     .description = "Download Tavrolin's own card engine (Chrome's headless shell, about 110 MB, "
                    "once). Only needed when the computer has no Chrome, Edge or Chromium; card "
                    "tools do this by themselves.",
     .handler = install_card_engine_tool},
    {.name = "duplicate_element",
     .description = "Copy the item at `index`, placed just after it in the play order (any item "
                    "property can be changed in the same call).",
     .required = {index_argument("index")},
     .item_properties = true,
     .properties = duplicate_element_properties,
     .handler = duplicate_element_tool,
     .use = SessionUse::edits},
    {.name = "remove_narration",
     .description = "Remove the voice-over from the item at `index`.",
     .required = {index_argument("index")},
     .properties = remove_narration_properties,
     .handler = remove_narration_tool,
     .use = SessionUse::edits},
    {.name = "get_status",
     .description = "What's ready on this computer: app version, card engine, ThorVG, ffmpeg, "
                    "whether the background service is running and how many videos are rendering.",
     .handler = get_status_tool},
    {.name = "list_jobs",
     .description = "Videos rendering in the background (from export_video with background:true, "
                    "the terminal or the app), newest first, with progress.",
     .handler = list_jobs_tool},
    {.name = "job_status",
     .description = "Progress of one background job: state (running, done, failed, cancelled, "
                    "stopped), frame, total, the saved file or the error.",
     .required = {text_argument("id")},
     .properties = job_status_properties,
     .handler = job_status_tool},
    {.name = "cancel_job",
     .description = "Stop a background job.",
     .required = {text_argument("id")},
     .properties = cancel_job_properties,
     .handler = cancel_job_tool},
    {.name = "render_frame",
     .description =
         "Render a still picture of the animation at `time` seconds to a PNG so you can look at "
         "it. `shape` (wide, tall, square) previews how it looks reframed for that shape.",
     .required = {text_argument("out")},
     .properties = render_frame_properties,
     .handler = render_frame_tool,
     .use = SessionUse::changes,
     .saves_itself = true},
    {.name = "export_video",
     .description =
         "Render the finished animation to .mp4, .gif, or a folder of PNG frames (no extension). "
         "Works without a display; ffmpeg is fetched automatically for MP4. quality is the frame's "
         "short side (1080 gives 1920x1080 wide, 1080x1920 tall, 1080x1080 square). shape reframes "
         "the video for phones: tall (9:16) for TikTok, Reels and Shorts, square (1:1) for feeds, "
         "wide (16:9), a list like \"tall,square\", or \"all\"; each shape is saved as its own "
         "file, named like \"talk (tall).mp4\" when there is more than one. The camera is refitted "
         "to every shot and content stays clear of the apps' buttons and captions. background:true "
         "returns a job id at once (one per shape) and renders in a separate process that keeps "
         "going even if this connection or the app closes (recommended for anything longer than a "
         "minute).",
     .required = {text_argument("out")},
     .properties = export_video_properties,
     .handler = export_video_tool,
     .use = SessionUse::changes,
     .saves_itself = true},
};

}  // namespace

// The span covers the whole static table, its length taken from the array, so a new row needs no
// count changed here. Each call gives the same addresses, which row_input_schema needs to turn a
// row reference back into its index, and callers may keep references to rows for as long as the
// program runs.
std::span<const ToolRow> tool_rows() {
    return tool_table;
}

}  // namespace tav
