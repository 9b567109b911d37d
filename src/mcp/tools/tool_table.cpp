#include "mcp/tools/tool_schemas_p.h"
#include "mcp/tools/tool_table_p.h"

namespace tav {

const std::array<ToolRow, 41> TOOL_TABLE{{
    {"create_project",
     "Start a new Tavrolin project and save it to `path` (.tavrodoc). The open app window can open "
     "the same file and will follow your changes live.",
     {"path"},
     false,
     create_project_properties},
    {"open_project",
     "Open an existing .tavrodoc project.",
     {"path"},
     false,
     open_project_properties},
    {"get_project",
     "Describe the current project: scene settings and every item in play order (index, kind, "
     "position, size, timing, animation, narration).",
     {},
     false,
     nullptr},
    {"list_options",
     "Everything you can use: drawings, entrance/emphasis/exit animations, hand styles, "
     "backgrounds, music moods, recommended fonts and the voice/music models with how well each "
     "runs on this computer.",
     {},
     false,
     nullptr},
    {"list_fonts",
     "Search fonts: curated video fonts, the full Google Fonts catalogue and fonts on this "
     "computer. Any Google font name works in add_text; it is downloaded automatically.",
     {},
     false,
     list_fonts_properties},
    {"add_drawing",
     "Add a built-in line drawing (see list_options). It is appended to the play order.",
     {"name"},
     true,
     add_drawing_properties},
    {"add_text",
     "Add text. Good reveals for text: typewriter, word_by_word, cascade, draw.",
     {"text"},
     true,
     add_text_properties},
    {"add_image",
     "Add a picture from this computer: png/jpg/gif/webp, an SVG, or a Lottie animation "
     "(.json/.lot, played by ThorVG). Pictures default to the 'stages' reveal: one colour, then a "
     "black-and-white sketch, then grey, then full colour.",
     {"path"},
     true,
     add_image_properties},
    {"install_thorvg",
     "Download the ThorVG vector engine (about 2 MB, once) so SVG and Lottie files can be used. "
     "add_image does this automatically when needed.",
     {},
     false,
     nullptr},
    {"update_element",
     "Change any property of the item at `index` (0-based play order).",
     {"index"},
     true,
     update_element_properties},
    {"remove_element", "Delete the item at `index`.", {"index"}, false, remove_element_properties},
    {"move_element",
     "Change the play order: move item `from` to position `to`.",
     {"from", "to"},
     false,
     move_element_properties},
    {"set_scene",
     "Scene settings: look, hand, camera, voice pacing, captions, sound effects, music. For "
     "cinematic results: camera_style swoop, camera_drift true, voice_pacing flow, captions true, "
     "hand_look realistic. Sound effects (sfx) are off unless the person asks for them.",
     {},
     false,
     set_scene_properties},
    {"add_slide",
     "Presentation helper: adds a slide (title, optional bullet points and an optional drawing) in "
     "its own frame to the right of the existing content, with a camera that shows the whole "
     "slide. In a tall or square project the slide is stacked top to bottom with lines wrapped to "
     "fit a phone screen.",
     {"title"},
     false,
     add_slide_properties},
    {"auto_layout",
     "Re-arrange all items neatly: grid, row, column or zigzag.",
     {},
     false,
     auto_layout_properties},
    {"check_device",
     "Test this computer (memory, graphics card, disk, Python) and rate every local voice and "
     "music model: runs well, runs slowly, or too heavy.",
     {},
     false,
     nullptr},
    {"install_model",
     "Install a local voice/music model into Tavrolin's private Python environment. Can take many "
     "minutes and gigabytes.",
     {"id"},
     false,
     install_model_properties},
    {"add_narration",
     "Generate a voice-over that starts when the item at `index` appears. By default (voice_pacing "
     "'flow') the voice runs on over the following items and slides: the animation never stops to "
     "wait, and clips queue so voices never overlap. Write one narration per shot or scene (it can "
     "span several items) rather than one per item. Default model: the best installed one, else "
     "the computer voice.",
     {"index", "text"},
     false,
     add_narration_properties},
    {"cinematic_guide",
     "Read this first: the playbook for broadcast-quality, engaging whiteboard videos (hook, "
     "pacing, camera, voice, sound, ending).",
     {},
     false,
     nullptr},
    {"review_production",
     "Review the animation like an editor: a 0-100 score, strengths, and specific issues with "
     "fixes (hook, pacing, readability, variety, emphasis, camera, voice gaps, captions, music, "
     "fonts, contrast, ending). Run it before exporting and fix what it finds.",
     {},
     false,
     nullptr},
    {"auto_direct",
     "Apply a cinematic polish pass: swoop camera with slow push-ins, realistic hand with shadow, "
     "board texture, vignette, flowing voice with captions, reading-paced timing, varied "
     "entrances, a fast hook and a wide ending. Returns what changed and the new review score.",
     {},
     false,
     auto_direct_properties},
    {"make_music",
     "Make background music and set it on the scene. model 'composer' (built in, instant) or an "
     "installed AI music model.",
     {},
     false,
     make_music_properties},
    {"save_project",
     "Save the project (optionally to a new path).",
     {},
     false,
     save_project_properties},
    {"list_templates",
     "Read this first when someone wants a whole video: ready-made video structures (explain an "
     "idea, quick tips, myth and fact, problem and solution, step by step, one big number, a short "
     "story, this or that, how it happened, what the numbers say), each with its form fields and "
     "an example. create_from_template builds the full video from them.",
     {},
     false,
     nullptr},
    {"create_from_template",
     "Build a whole video from a template in one call: every beat laid out for the project's shape "
     "(wide, tall or square), with camera, timing, emphasis, captions and a voice-over script on "
     "each beat. Fill `fields` with the person's content (see list_templates); a field you leave "
     "out is skipped, and with no fields at all you get the example video. voice:true also records "
     "the voice-overs with the best installed voice. Appends to the current project; start with "
     "create_project (shape:'tall' for TikTok, Reels and Shorts) for a fresh video.",
     {"template"},
     false,
     create_from_template_properties},
    {"list_snippets",
     "Short reusable beats (2-8 s) you can drop into any video: hook question, promise, big "
     "number, definition, three points, cause and effect, before and after, myth and fact, common "
     "mistake, meet someone, turning point, steps, compare, chart, timeline, quote, recap, "
     "takeaway, call to action. Each lists its fields, an example and the role it plays (hook, "
     "explain, proof, close).",
     {},
     false,
     nullptr},
    {"add_snippet",
     "Add one snippet as its own shot after the existing content, laid out for the project's "
     "shape, with camera, timing, one emphasis and a voice-over script. Fields you leave out are "
     "skipped; with no fields you get the example. voice:true records the voice-over now.",
     {"snippet"},
     false,
     add_snippet_properties},
    {"list_cards",
     "Read this before adding cards: every card template (chart, big number, table, compare, "
     "steps, timeline, checklist, quote, code, name title, end card, equation, your own HTML) with "
     "its fields and an example, plus the guide for writing your own HTML.",
     {},
     false,
     nullptr},
    {"add_card",
     "Add an HTML card: structured content laid out and animated by a browser engine, then drawn "
     "on the board like any picture (camera, entrances, exits and emphasis all work). Animated "
     "cards play their own motion frame-exactly and use the 'instant' reveal by default. Put "
     "content in `fields` (or as top-level keys), e.g. {template:'chart', fields:{title:'Sales', "
     "data:'Q1, 120\\nQ2, 180'}}. Lists can be given as arrays. The card engine is fetched "
     "automatically if this computer has no Chrome, Edge or Chromium.",
     {"template"},
     true,
     add_card_properties},
    {"add_html",
     "Add your own HTML and CSS as a card (see list_cards custom_html for the variables, "
     "ready-made animation classes, counters and brenso.onSeek). Motion runs on the video clock, "
     "so exports are frame-exact. No network: inline pictures as data: URLs. Give html, css or "
     "both.",
     {},
     true,
     add_html_properties},
    {"update_card",
     "Change a card's content, template, animation, font or width (plus any item property). Fields "
     "are merged: give only what changes.",
     {"index"},
     true,
     update_card_properties},
    {"preview_card",
     "Save one card as a PNG (fast, no full frame): its finished look, or the moment `time` "
     "seconds into its own animation.",
     {"index", "out"},
     false,
     preview_card_properties},
    {"install_card_engine",
     "Download Tavrolin's own card engine (Chrome's headless shell, about 110 MB, once). Only "
     "needed when the computer has no Chrome, Edge or Chromium; card tools do this by themselves.",
     {},
     false,
     nullptr},
    {"duplicate_element",
     "Copy the item at `index`, placed just after it in the play order (any item property can be "
     "changed in the same call).",
     {"index"},
     true,
     duplicate_element_properties},
    {"remove_narration",
     "Remove the voice-over from the item at `index`.",
     {"index"},
     false,
     remove_narration_properties},
    {"get_status",
     "What's ready on this computer: app version, card engine, ThorVG, ffmpeg, whether the "
     "background service is running and how many videos are rendering.",
     {},
     false,
     nullptr},
    {"list_jobs",
     "Videos rendering in the background (from export_video with background:true, the terminal or "
     "the app), newest first, with progress.",
     {},
     false,
     nullptr},
    {"job_status",
     "Progress of one background job: state (running, done, failed, cancelled, stopped), frame, "
     "total, the saved file or the error.",
     {"id"},
     false,
     job_status_properties},
    {"cancel_job", "Stop a background job.", {"id"}, false, cancel_job_properties},
    {"render_frame",
     "Render a still picture of the animation at `time` seconds to a PNG so you can look at it. "
     "`shape` (wide, tall, square) previews how it looks reframed for that shape.",
     {"out"},
     false,
     render_frame_properties},
    {"export_video",
     "Render the finished animation to .mp4, .gif, or a folder of PNG frames (no extension). Works "
     "without a display; ffmpeg is fetched automatically for MP4. quality is the frame's short "
     "side (1080 gives 1920x1080 wide, 1080x1920 tall, 1080x1080 square). shape reframes the video "
     "for phones: tall (9:16) for TikTok, Reels and Shorts, square (1:1) for feeds, wide (16:9), a "
     "list like \"tall,square\", or \"all\"; each shape is saved as its own file, named like "
     "\"talk (tall).mp4\" when there is more than one. The camera is refitted to every shot and "
     "content stays clear of the apps' buttons and captions. background:true returns a job id at "
     "once (one per shape) and renders in a separate process that keeps going even if this "
     "connection or the app closes (recommended for anything longer than a minute).",
     {"out"},
     false,
     export_video_properties},
}};

}  // namespace tav
