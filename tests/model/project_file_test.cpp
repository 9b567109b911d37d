/*
 * Tests the project document as JSON in both directions: the values missing keys give, the exact
 * bytes written, the wording and place of errors, and the refusal of floats JSON cannot hold. Most
 * reading cases start from a valid document with one member swapped in by document_with, so one
 * table row changes one thing. Random projects then go through both layouts, and cut or damaged
 * texts check that a failure still names its line and column. The card text, written on its own
 * and inside a project, is checked last. Error columns count bytes, which the expected numbers
 * rely on.
 */
#include "model/project_file.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "model/autosave_record.h"
#include "model/card_json.h"
#include "tests/model/documents.h"
#include "tests/model/random_project.h"

namespace tav {
namespace {

using testing::document_with;

std::string compact(const Project& project) {
    auto text = project_to_json(project);
    // The check is not fatal, so after a failed write the callers go on with an empty text and
    // report their own mismatch as well.
    EXPECT_TRUE(text.has_value()) << text.error();
    return text.value_or("");
}

std::string indented(const Project& project) {
    auto text = project_to_json_pretty(project);
    EXPECT_TRUE(text.has_value()) << text.error();
    return text.value_or("");
}

std::string project_error_of(std::string_view text) {
    auto project = project_from_json(text);
    // A text that reads when it should not yields this phrase, so the comparison in the calling
    // test fails with a readable message instead of asking a successful result for its error.
    return project ? "read without error" : project.error();
}

// Compact text of a document that was read with its optional keys missing. The keys stand in
// writing order, which is also the order of the positions in the array form.
constexpr const char* minimal_written =
    R"({"format":"tavrodoc/1","title":"","click_to_advance":false,"elements":[],)"
    R"("background":[255,255,255],"hand":"Marker","skin":[240,200,170],"music":null,)"
    R"("music_volume":0.6,"zoom_out_at_end":true,"end_hold_secs":2.0,"next_id":1,)"
    R"("voice_pacing":"Flow","camera_style":"Swoop","camera_drift":true,"captions":false,)"
    R"("sfx":false,"sfx_volume":0.5,"hand_look":"Asset","sleeve":"BlueShirt",)"
    R"("left_handed":false,"hand_shadow":true,"hand_photo":null,"hand_asset":"",)"
    R"("hand_size":1.0,"texture":"Paper","vignette":true,"shape":"Wide","motion":"Calm",)"
    R"("punch_in":true,"caption_style":"Auto","music_bpm":null,"beat_sync":true})";

TEST(ProjectFile, ReadsTheRequiredKeysAloneAndWritesAll33) {
    const auto read = project_from_json(document_with("title", "\"\""));
    ASSERT_TRUE(read.has_value()) << read.error();
    // The missing keys take the document's values, which are a new project's but for `motion`.
    Project expected = new_project();
    // A new project moves with Motion::Lively, but a document that says nothing about motion reads
    // as Calm. The two must stay apart, and taking the default from new_project() alone would hide
    // a mix-up.
    expected.motion = Motion::Calm;
    EXPECT_EQ(*read, expected);
    EXPECT_EQ(compact(*read), minimal_written);
}

TEST(ProjectFile, MissingKeysTakeTheDocumentValues) {
    // Spelled out rather than taken from the member defaults, which are a new project's.
    Project expected;
    expected.format = "tavrodoc/1";
    expected.title = "";
    expected.click_to_advance = false;
    expected.background = {255, 255, 255};
    expected.hand = Pen::Marker;
    expected.skin = {240, 200, 170};
    expected.music = std::nullopt;
    expected.music_volume = 0.6f;
    expected.zoom_out_at_end = true;
    expected.end_hold_secs = 2.0f;
    expected.next_id = 1;
    expected.voice_pacing = VoicePacing::Flow;
    expected.camera_style = CameraStyle::Swoop;
    expected.camera_drift = true;
    expected.captions = false;
    expected.sfx = false;
    expected.sfx_volume = 0.5f;
    expected.hand_look = HandLook::Asset;
    expected.sleeve = Sleeve::BlueShirt;
    expected.left_handed = false;
    expected.hand_shadow = true;
    expected.hand_photo = std::nullopt;
    expected.hand_asset = "";
    expected.hand_size = 1.0f;
    expected.texture = Texture::Paper;
    expected.vignette = true;
    expected.shape = Shape::Wide;
    expected.motion = Motion::Calm;
    expected.punch_in = true;
    expected.caption_style = CaptionStyle::Auto;
    expected.music_bpm = std::nullopt;
    expected.beat_sync = true;
    // The reference stays valid because nothing is added to the vector after this. As with the
    // project, each value is set by hand: exit_angle is 0 for a missing key, while a default
    // Element has 45.
    Element& item = expected.elements.emplace_back();
    item.id = 1;
    item.kind = Web{Card{"t", {}, true, ""}, 1, 2, 3, 4};
    item.pos = {0, 0};
    item.scale = 1;
    item.color = {0, 0, 0};
    item.fill = std::nullopt;
    item.reveal = Reveal::Draw;
    item.draw_secs = 0;
    item.pause_secs = 0;
    item.move_secs = 0;
    item.camera = std::nullopt;
    item.emphasis = Emphasis::None;
    item.exit = Exit::Stay;
    item.narration = Narration{"", "", "", std::nullopt, 1, 0};
    item.rotation = 0;
    item.exit_angle = 0;
    item.anchor = {0.5f, 0.5f};

    // The item leaves out each key that may be missing, among them `fill`, `camera`, `exit` and
    // `anchor`, the card's `fields`, `animate` and `font`, and the narration's `audio` and
    // `offset`. Whole numbers such as `"scale": 1` are accepted for float members.
    EXPECT_EQ(project_from_json(testing::document_with_item(
                  R"({"id": 1, "kind": {"Web": {"card": {"template": "t"}, "w": 1, "h": 2, )"
                  R"("frames": 3, "fps": 4}}, "pos": [0, 0], "scale": 1, "color": [0, 0, 0], )"
                  R"("reveal": "Draw", "draw_secs": 0, "pause_secs": 0, "move_secs": 0, )"
                  R"("narration": {"text": "", "model": "", "voice": "", "secs": 1}})")),
              expected);
}

TEST(ProjectFile, WritesEveryRecordInKeyOrder) {
    // The five elements cover the five kinds, and each of the optional records, camera, narration
    // and hand photo, is filled once. Members not set here keep the defaults of Element, which is
    // why the expected text repeats values such as a pause of 0.6 and an exit angle of 45.0.
    Project p = new_project();
    p.title = "Demo";
    p.next_id = 6;
    p.music = "song.mp3";
    p.music_bpm = 120.0f;
    p.hand_photo = HandPhoto{"hand.png", {12.5f, 40.0f}, 0.8f};
    Element drawing;
    drawing.id = 1;
    drawing.kind = Drawing{"cat"};
    drawing.pos = {960.0f, 540.0f};
    drawing.fill = Rgb{255, 196, 61};
    drawing.camera = Camera{{100.0f, 200.0f}, 1.5f};
    drawing.narration = Narration{"Hello.", "kokoro", "af_heart", "clip.wav", 1.25f, -0.5f};
    Element text;
    text.id = 2;
    text.kind = Text{"Hi", 64.0f, "Inter"};
    text.reveal = Reveal::WordByWord;
    text.exit = Exit::SlideOutUpLeft;
    Element image;
    image.id = 3;
    image.kind = Image{"a.png", 320.0f, 240.0f};
    image.emphasis = Emphasis::Highlight;
    Element vector;
    vector.id = 4;
    vector.kind = Vector{"b.json", 100.0f, 50.0f, 90.0f, 30.0f};
    Element web;
    web.id = 5;
    web.kind = Web{Card{"quote", {{"text", "Go"}}, false, "Lora"}, 800.0f, 450.0f, 0.0f, 30.0f};
    p.elements = {drawing, text, image, vector, web};

    // All five items end alike, so this piece includes the item's closing brace. The `plain` piece
    // below covers the run before it for the items that set no camera, emphasis, exit or
    // narration, and ends in a comma so that the two join.
    const std::string tail = R"("rotation":0.0,"exit_angle":45.0,"anchor":[0.5,0.5]})";
    const std::string plain =
        R"("pause_secs":0.6,"move_secs":1.0,"camera":null,"emphasis":"None","exit":"Stay",)"
        R"("narration":null,)";
    // An item's kind is written as an object with a single key, the name of the kind, as in
    // `{"Drawing":{"name":"cat"}}`.
    const std::string expected =
        R"({"format":"tavrodoc/1","title":"Demo","click_to_advance":false,"elements":[)"
        R"({"id":1,"kind":{"Drawing":{"name":"cat"}},"pos":[960.0,540.0],"scale":1.0,)"
        R"("color":[0,0,0],"fill":[255,196,61],"reveal":"Draw","draw_secs":0.0,)"
        R"("pause_secs":0.6,"move_secs":1.0,"camera":{"center":[100.0,200.0],"zoom":1.5},)"
        R"("emphasis":"None","exit":"Stay","narration":{"text":"Hello.","model":"kokoro",)"
        R"("voice":"af_heart","audio":"clip.wav","secs":1.25,"offset":-0.5},)" +
        tail +
        R"(,{"id":2,"kind":{"Text":{"text":"Hi","size":64.0,"font":"Inter"}},"pos":[0.0,0.0],)"
        R"("scale":1.0,"color":[0,0,0],"fill":null,"reveal":"WordByWord","draw_secs":0.0,)"
        R"("pause_secs":0.6,"move_secs":1.0,"camera":null,"emphasis":"None",)"
        R"("exit":"SlideOutUpLeft","narration":null,)" +
        tail +
        R"(,{"id":3,"kind":{"Image":{"path":"a.png","w":320.0,"h":240.0}},"pos":[0.0,0.0],)"
        R"("scale":1.0,"color":[0,0,0],"fill":null,"reveal":"Draw","draw_secs":0.0,)"
        R"("pause_secs":0.6,"move_secs":1.0,"camera":null,"emphasis":"Highlight",)"
        R"("exit":"Stay","narration":null,)" +
        tail +
        R"(,{"id":4,"kind":{"Vector":{"path":"b.json","w":100.0,"h":50.0,"frames":90.0,)"
        R"("fps":30.0}},"pos":[0.0,0.0],"scale":1.0,"color":[0,0,0],"fill":null,)"
        R"("reveal":"Draw","draw_secs":0.0,)" +
        plain + tail +
        R"(,{"id":5,"kind":{"Web":{"card":{"template":"quote","fields":{"text":"Go"},)"
        R"("animate":false,"font":"Lora"},"w":800.0,"h":450.0,"frames":0.0,"fps":30.0}},)"
        R"("pos":[0.0,0.0],"scale":1.0,"color":[0,0,0],"fill":null,"reveal":"Draw",)"
        R"("draw_secs":0.0,)" +
        plain + tail +
        R"(],"background":[255,255,255],"hand":"Marker","skin":[240,200,170],)"
        R"("music":"song.mp3","music_volume":0.6,"zoom_out_at_end":true,"end_hold_secs":2.0,)"
        R"("next_id":6,"voice_pacing":"Flow","camera_style":"Swoop","camera_drift":true,)"
        R"("captions":false,"sfx":false,"sfx_volume":0.5,"hand_look":"Asset",)"
        R"("sleeve":"BlueShirt","left_handed":false,"hand_shadow":true,)"
        R"("hand_photo":{"path":"hand.png","tip":[12.5,40.0],"scale":0.8},"hand_asset":"",)"
        R"("hand_size":1.0,"texture":"Paper","vignette":true,"shape":"Wide","motion":"Lively",)"
        R"("punch_in":true,"caption_style":"Auto","music_bpm":120.0,"beat_sync":true})";
    EXPECT_EQ(compact(p), expected);
    // Comparing the result with a plain Project is true only if the read succeeded and the value
    // is equal, so no separate check for an error is needed.
    EXPECT_EQ(project_from_json(expected), p);
}

std::string repeated(std::string_view part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

TEST(ProjectFile, TextErrorsNameTheirPlace) {
    // The column is the number of bytes read on the line, the offending one included. In `{"x":[1
    // 2]}` the 2 is the ninth byte, hence column 9; at the end of the text it is the last byte, or
    // 0 if there is none. The key `x` is unknown, yet faults in its value still count, because a
    // value that is dropped must still be valid JSON. In the last row 5 bytes open the document,
    // 126 nested objects of 5 bytes each are allowed, and the next brace is byte 636.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"{}", "missing field `elements` at line 1 column 2"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"x", "expected value at line 1 column 1"},
        {"null", "invalid type: null, expected struct Project at line 1 column 4"},
        {R"("hello")",
         R"(invalid type: string "hello", expected struct Project at line 1 column 7)"},
        {"2.5", "invalid type: floating point `2.5`, expected struct Project at line 1 column 3"},
        {"-7", "invalid type: integer `-7`, expected struct Project at line 1 column 2"},
        {"true", "invalid type: boolean `true`, expected struct Project at line 1 column 4"},
        {R"({"elements":[])", "EOF while parsing an object at line 1 column 14"},
        {R"({"elements")", "EOF while parsing an object at line 1 column 11"},
        {R"({"elements" [])", "expected `:` at line 1 column 13"},
        {R"({"elements":[] "title":""})", "expected `,` or `}` at line 1 column 16"},
        {R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9"},
        {R"({"x":[1,]})", "trailing comma at line 1 column 9"},
        {R"({"x":1,})", "trailing comma at line 1 column 8"},
        {R"({"x":[)", "EOF while parsing a list at line 1 column 6"},
        {R"({"x":[1,)", "EOF while parsing a value at line 1 column 8"},
        {R"({"x":tru})", "expected ident at line 1 column 9"},
        {R"({"x":nul)", "EOF while parsing a value at line 1 column 8"},
        {R"({"x":"a\qb"})", "invalid escape at line 1 column 9"},
        {R"({"x":01})", "invalid number at line 1 column 7"},
        {R"({"x":-})", "invalid number at line 1 column 7"},
        {R"({"x":1.})", "invalid number at line 1 column 8"},
        {R"({"x":1e})", "invalid number at line 1 column 8"},
        {R"({"x":1e)", "EOF while parsing a value at line 1 column 7"},
        {R"({"x":"abc)", "EOF while parsing a string at line 1 column 9"},
        {R"({"x":"a\u12)", "EOF while parsing a string at line 1 column 11"},
        {R"({"x":"a\u12G4"})", "invalid escape at line 1 column 12"},
        {R"({"title":"\uDC00"})", "lone leading surrogate in hex escape at line 1 column 16"},
        {R"({"title":"\uD800"})", "unexpected end of hex escape at line 1 column 17"},
        {R"({"title":"\uD800\u0041"})", "lone leading surrogate in hex escape at line 1 column 22"},
        {"{\"title\":\"a\tb\"}",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 12"},
        {"{\"title\":\"\xFF\"}", "invalid unicode code point at line 1 column 11"},
        {"{\"title\":\"\xC3(\"}", "invalid unicode code point at line 1 column 11"},
        {"{\"title\":\"\xED\xA0\x80\"}", "invalid unicode code point at line 1 column 11"},
        {"{\"title\":\"\xF4\x90\x80\x80\"}", "invalid unicode code point at line 1 column 11"},
        {"{\"title\":\"\xE2\x82", "EOF while parsing a string at line 1 column 12"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {R"({"music_volume":1e400})", "number out of range at line 1 column 21"},
        {document_with("title", "\"\"") + "\n  x", "trailing characters at line 12 column 3"},
        {document_with("title", "\"\"") + "{}", "trailing characters at line 11 column 2"},
        // The document and 126 arrays nest 127 deep, which is allowed; one more is not.
        {R"({"x":)" + std::string(126, '[') + std::string(126, ']') + "}",
         "missing field `elements` at line 1 column 258"},
        {R"({"x":)" + std::string(127, '['), "recursion limit exceeded at line 1 column 132"},
        {R"({"x":)" + repeated(R"({"a":)", 500), "recursion limit exceeded at line 1 column 636"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(project_error_of(c.text), c.error) << c.text;
}

TEST(ProjectFile, ValueErrorsNameTheValueFound) {
    const struct {
        const char* key;
        const char* value;
        const char* error;
    } cases[] = {
        {"next_id", "-1", "invalid value: integer `-1`, expected u64 at line 2 column 13"},
        {"next_id", "3.0", "invalid type: floating point `3.0`, expected u64 at line 2 column 14"},
        {"next_id", "18446744073709551616",
         "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 2 column 31"},
        {"next_id", R"("1")", R"(invalid type: string "1", expected u64 at line 2 column 14)"},
        {"background", "[255, 255]",
         "invalid length 2, expected an array of length 3 at line 2 column 24"},
        {"background", "[255, 255, 255, 255]", "trailing characters at line 2 column 31"},
        {"background", "[256, 0, 0]",
         "invalid value: integer `256`, expected u8 at line 2 column 18"},
        {"background", "[-1, 0, 0]",
         "invalid value: integer `-1`, expected u8 at line 2 column 17"},
        {"background", "[1.5, 0, 0]",
         "invalid type: floating point `1.5`, expected u8 at line 2 column 18"},
        {"background", R"("white")",
         R"(invalid type: string "white", expected an array of length 3 at line 2 column 21)"},
        {"background", "{}",
         "invalid type: map, expected an array of length 3 at line 2 column 14"},
        {"hand_size", R"("big")",
         R"(invalid type: string "big", expected f32 at line 2 column 18)"},
        {"hand_size", "null", "invalid type: null, expected f32 at line 2 column 17"},
        {"hand_size", "1e39",
         "invalid value: floating point `1e39`, expected f32 at line 2 column 17"},
        {"hand_size", "-3.5e38",
         "invalid value: floating point `-3.5e38`, expected f32 at line 2 column 20"},
        {"click_to_advance", "1",
         "invalid type: integer `1`, expected a boolean at line 2 column 21"},
        {"title", "5", "invalid type: integer `5`, expected a string at line 2 column 10"},
        {"title", R"(["a"])", "invalid type: sequence, expected a string at line 2 column 9"},
        {"next_id", R"("line\nbreak \"q\"")",
         R"(invalid type: string "line\nbreak \"q\"", expected u64 at line 2 column 30)"},
        {"music", "5", "invalid type: integer `5`, expected a string at line 2 column 10"},
        {"music_bpm", R"("fast")",
         R"(invalid type: string "fast", expected f32 at line 2 column 19)"},
        {"elements", "{}", "invalid type: map, expected a sequence at line 2 column 12"},
        {"elements", "[null]", "invalid type: null, expected struct Element at line 2 column 17"},
        {"hand", R"("marker")",
         "unknown variant `marker`, expected one of `Marker`, `Pencil`, `Chalk`, `BrushPen`, "
         "`None` at line 2 column 16"},
        {"voice_pacing", R"("Slow")",
         "unknown variant `Slow`, expected `Flow` or `Wait` at line 2 column 22"},
        {"hand", "null", "expected value at line 2 column 9"},
        {"hand_photo", "5",
         "invalid type: integer `5`, expected struct HandPhoto at line 2 column 15"},
        {"hand_photo", R"({"path": "h.png", "scale": 1})",
         "missing field `tip` at line 2 column 43"},
        {"title", "\"a\",\n\"title\": \"b\"", "duplicate field `title` at line 3 column 7"},
        {"music", "null,\n\"music\": null", "duplicate field `music` at line 3 column 7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(project_error_of(document_with(c.key, c.value)), c.error)
            << c.key << ": " << c.value;
    }
}

TEST(ProjectFile, ReportsTheFirstMissingRequiredKeyAtTheClosingBrace) {
    const auto& entries = testing::required_entries;
    for (std::size_t missing = 0; missing < entries.size(); ++missing) {
        // Without the key `missing`, and without `next_id`, the last, as well.
        std::string text = "{";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Two keys are missing in each round but the last, where both conditions pick the same
            // entry. The reader must name the earlier one, so an error that depended on the last
            // key checked would fail here.
            if (i == missing || i + 1 == entries.size()) continue;
            // Only the opening brace is in the text before the first entry, so a length above 1
            // means that a comma is due.
            text += (text.size() > 1 ? ",\n\"" : "\n\"") + std::string(entries[i].first) +
                    "\": " + std::string(entries[i].second);
        }
        text += "\n}";
        // The closing brace stands alone on the last line, whose number is the count of line
        // breaks plus one. That is where the error belongs, since the key could still have come
        // until then.
        const auto closing_line = std::count(text.begin(), text.end(), '\n') + 1;
        EXPECT_EQ(project_error_of(text), "missing field `" + std::string(entries[missing].first) +
                                              "` at line " + std::to_string(closing_line) +
                                              " column 1");
    }
}

TEST(ProjectFile, ReadsValueFormsAndWritesThemBack) {
    // Pairs a value as someone might write it with the one form the writer gives it. Numbers are
    // rounded to the nearest float, and those too small become zero with their sign kept, so
    // -1e-400 gives -0.0, whereas 1e400 is an error in the table of text errors. A variant may be
    // an object holding null and a record may be an array; both are written back in the usual
    // form. An unknown `format` value is kept as it is.
    const struct {
        const char* key;
        const char* value;
        const char* written;
    } cases[] = {
        {"hand_size", "64", R"("hand_size":64.0)"},
        {"hand_size", "0.123456789", R"("hand_size":0.12345679)"},
        {"hand_size", "1e+13", R"("hand_size":1e+13)"},
        {"hand_size", "1E-7", R"("hand_size":1e-7)"},
        {"hand_size", "16777217", R"("hand_size":16777216.0)"},  // the nearest float
        {"hand_size", "-0", R"("hand_size":-0.0)"},
        {"hand_size", "3.4028235e38", R"("hand_size":3.4028235e+38)"},
        {"hand_size", "1e-50", R"("hand_size":0.0)"},
        {"hand_size", "-1e-400", R"("hand_size":-0.0)"},
        {"hand_size", "18446744073709551615", R"("hand_size":1.8446744e+19)"},
        {"hand_size", "-9223372036854775808", R"("hand_size":-9.223372e+18)"},
        {"next_id", "18446744073709551615", R"("next_id":18446744073709551615)"},
        {"hand", R"({"Chalk": null})", R"("hand":"Chalk")"},
        {"hand", R"( { "BrushPen" : null } )", R"("hand":"BrushPen")"},
        {"music", "null", R"("music":null)"},
        {"music", R"("a.mp3")", R"("music":"a.mp3")"},
        {"music_bpm", "null", R"("music_bpm":null)"},
        {"music_bpm", "120", R"("music_bpm":120.0)"},
        {"hand_photo", "null", R"("hand_photo":null)"},
        {"hand_photo", R"(["h.png", [1, 2], 3])",
         R"("hand_photo":{"path":"h.png","tip":[1.0,2.0],"scale":3.0})"},
        {"title", R"("tab\t\"q\" \u00e9\/\ud83d\ude00")",
         "\"title\":\"tab\\t\\\"q\\\" \xC3\xA9/\xF0\x9F\x98\x80\""},
        {"format", R"("tavrodoc/9")", R"("format":"tavrodoc/9")"},
        // Unknown keys, a capitalised one among them, are read over and dropped.
        {"Title", R"("x")", R"("title":"")"},
        {"extra", R"([{"a": [1, {"b": null}]}, "s\u0000", -1.5e300, true, false])",
         R"("title":"")"},
        {"extra", "1,\n\"extra\": 2", R"("title":"")"},
    };
    for (const auto& c : cases) {
        const auto read = project_from_json(document_with(c.key, c.value));
        ASSERT_TRUE(read.has_value()) << c.key << ": " << read.error();
        const std::string text = compact(*read);
        EXPECT_NE(text.find(c.written), std::string::npos) << c.key << ": " << c.value;
        // The keys are const char pointers, so one side is made a string_view; comparing two
        // pointers would test addresses and not the letters. A dropped key must not turn up in the
        // written text.
        if (c.key == std::string_view("Title") || c.key == std::string_view("extra")) {
            EXPECT_EQ(text.find(c.key), std::string::npos);
        }
    }
}

TEST(ProjectFile, ReadsTheArrayForm) {
    // Twelve values reach as far as `next_id`, the last one that is needed. The later ones may be
    // left off the end and take the same values as missing keys do, so motion is Calm here too.
    const auto read = project_from_json(
        R"(["tavrodoc/1", "T", true, [], [1, 2, 3], "Pencil", [4, 5, 6], null, 0.5, false, 3, 9])");
    ASSERT_TRUE(read.has_value()) << read.error();
    Project expected = new_project();
    expected.title = "T";
    expected.click_to_advance = true;
    expected.background = {1, 2, 3};
    expected.hand = Pen::Pencil;
    expected.skin = {4, 5, 6};
    expected.music_volume = 0.5f;
    expected.zoom_out_at_end = false;
    expected.end_hold_secs = 3.0f;
    expected.next_id = 9;
    expected.motion = Motion::Calm;
    EXPECT_EQ(*read, expected);

    // All 33 values read back; one more is too many; `music` at position 8 is needed.
    std::string values = "[";
    // The pieces carry their own commas and leave the bracket open, so that the lines below can
    // close the array or add a value first. With 199 bytes so far and a comma, the extra 1 is byte
    // 201.
    for (const auto& part :
         {R"("tavrodoc/1","T",true,[],[1,2,3],"Pencil",[4,5,6],null,0.5,false,)",
          R"(3.0,9,"Flow","Swoop",true,false,false,0.5,"Asset","BlueShirt",)",
          R"(false,true,null,"",1.0,"Paper",true,"Wide","Calm",true,"Auto",)", R"(null,true)"}) {
        values += part;
    }
    EXPECT_EQ(project_from_json(values + "]"), expected);
    EXPECT_EQ(project_error_of(values + ",1]"), "trailing characters at line 1 column 201");
    // The length reported is the position of the first needed value that is not there. Seven
    // values lack `music`, which is nullable but needed by position. An empty array reports 3 and
    // not 0, because the three values before `elements` have defaults. Eleven values lack
    // `next_id`.
    EXPECT_EQ(project_error_of(R"(["tavrodoc/1","T",true,[],[1,2,3],"Pencil",[4,5,6]])"),
              "invalid length 7, expected struct Project with 33 elements at line 1 column 51");
    EXPECT_EQ(project_error_of("[]"),
              "invalid length 3, expected struct Project with 33 elements at line 1 column 2");
    EXPECT_EQ(project_error_of(R"(["f","t",false,[],[0,0,0],"None",[0,0,0],null,1,true,2])"),
              "invalid length 11, expected struct Project with 33 elements at line 1 column 55");
}

// The text without the white space outside strings.
std::string without_layout(const std::string& text) {
    std::string out;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            out += c;
            if (c == '\\') {
                // The character after a backslash is copied along with it, so an escaped quotation
                // mark does not end the string. This counts on a character following each
                // backslash, as it does in text the writer produced.
                out += text[++i];
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c != ' ' && c != '\n') {
            // Only spaces and line breaks are dropped, the white space the indented layout adds. A
            // quotation mark seen here opens a string, whose own spaces are then kept: `"a b": 1`
            // becomes `"a b":1`.
            out += c;
            in_string = c == '"';
        }
    }
    return out;
}

TEST(ProjectFile, RandomProjectsRoundTripThroughBothLayouts) {
    // The seed is fixed, so a failing round comes back on the next run. The checks inside the loop
    // are fatal and stop at the first bad project, printing its text or the error.
    testing::RandomProject random(20240611, testing::Values::extreme);
    for (int i = 0; i < 1000; ++i) {
        const Project p = random.make(static_cast<std::size_t>(random.uniform(0, 12)));
        const std::string flat = compact(p);
        const std::string pretty = indented(p);
        const auto from_flat = project_from_json(flat);
        const auto from_pretty = project_from_json(pretty);
        ASSERT_TRUE(from_flat.has_value()) << from_flat.error() << "\n" << flat;
        ASSERT_TRUE(from_pretty.has_value()) << from_pretty.error() << "\n" << pretty;
        ASSERT_EQ(*from_flat, p) << flat;
        ASSERT_EQ(*from_pretty, p) << pretty;
        // The layouts differ in white space only, and a text read and written again is the same.
        ASSERT_EQ(without_layout(pretty), flat);
        // Equal values are not enough: writing what was read must give the same bytes, so saving
        // an unchanged project does not alter its text.
        ASSERT_EQ(compact(*from_flat), flat);
        ASSERT_EQ(pretty.back(), '}');
    }
}

TEST(ProjectFile, EveryCutTextEndsInAnEndOfTextError) {
    const Project p = testing::RandomProject(5, testing::Values::typical).make(10);
    for (const std::string& text : {compact(p), indented(p)}) {
        std::size_t line = 1;
        std::size_t column = 0;
        // The length stops one short of the whole text, so the final closing brace is missing from
        // each prefix and none of them is a complete document.
        for (std::size_t length = 0; length < text.size(); ++length) {
            if (length > 0 && text[length - 1] == '\n') {
                ++line;
                column = 0;
            } else if (length > 0) {
                ++column;
            }
            const std::string error = project_error_of(std::string_view(text).substr(0, length));
            const std::string place =
                " at line " + std::to_string(line) + " column " + std::to_string(column);
            ASSERT_TRUE(error.starts_with("EOF while parsing ") && error.ends_with(place))
                << length << ": " << error;
        }
    }
}

// Whether an error ends with " at line L column C", L counted from 1.
bool names_its_place(const std::string& error) {
    // Searches from the end, because a message can quote document text that contains the same
    // words. A place at the very start is turned down, as there would be no description before it.
    const auto at = error.rfind(" at line ");
    if (at == 0 || at == std::string::npos) return false;
    unsigned line = 0;
    unsigned column = 0;
    int end = 0;
    // The %n stores how many characters were matched and does not add to the count sscanf returns,
    // so two conversions are the full result. Adding it to the start must reach the end of the
    // string, which rules out anything after the column. Column 0 is allowed, since a text may end
    // right after a line break.
    return std::sscanf(error.c_str() + at, " at line %u column %u%n", &line, &column, &end) == 2 &&
           line >= 1 && error.c_str() + at + end == error.c_str() + error.size();
}

TEST(ProjectFile, DamagedTextsReadOrNameTheirPlace) {
    testing::RandomProject random(31, testing::Values::extreme);
    const std::string text = indented(random.make(10));
    for (int i = 0; i < 3000; ++i) {
        std::string damaged = text;
        const auto at =
            static_cast<std::size_t>(random.uniform(0, static_cast<int>(text.size()) - 1));
        const char byte = static_cast<char>(random.uniform(0, 255));
        // The rounds take turns at overwriting, inserting and erasing. Erasing takes 1 to 5 bytes,
        // so i = 14 removes 5, and stops at the end of the text if fewer remain. The byte may be
        // any of the 256 values, including zero and bytes that are not valid UTF-8.
        switch (i % 3) {
            case 0:
                damaged[at] = byte;
                break;
            case 1:
                damaged.insert(at, 1, byte);
                break;
            default:
                damaged.erase(at, 1 + i % 5);
        }
        const auto read = project_from_json(damaged);
        if (!read) {
            EXPECT_TRUE(names_its_place(read.error())) << read.error();
        } else {
            // Some damage leaves a valid document, for instance a changed letter in a title. Such
            // a project must then survive being written and read again.
            EXPECT_EQ(project_from_json(compact(*read)), *read);
        }
    }
}

std::string refusal(const std::expected<std::string, std::string>& written) {
    return written ? "written" : written.error();
}

TEST(ProjectFile, RefusesAFloatThatIsNotFinite) {
    // These are constexpr so that the lambdas below can use them without capturing. A lambda that
    // captures would not convert to the function pointer in the table.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    Project base = new_project();
    // A braced list is evaluated from left to right, so the elements are made in the order in
    // which the messages count them, from item 1 to item 3.
    base.elements = {new_element(base, Drawing{"cat"}, {1, 2}),
                     new_element(base, Text{"Hi", 64, "Inter"}, {3, 4}),
                     new_element(base, Web{Card{"chart", {}, true, ""}, 800, 450, 90, 30}, {5, 6})};
    // The camera, the narration and the hand photo are filled in because several cases reach
    // through these optionals to spoil a float inside them.
    base.elements[2].camera = Camera{{0, 0}, 1};
    base.elements[2].narration = Narration{"Hi.", "m", "v", std::nullopt, 1, 0};
    base.hand_photo = HandPhoto{"hand.png", {1, 1}, 1};
    // Each row spoils a copy of the base and gives the words that must name the place. A bad
    // coordinate is reported under its whole member, so an infinite pos.y is `pos`. Members of the
    // project itself have no item to name. The last row spoils two values: elements are written
    // before `end_hold_secs`, so the item's rotation is named although it is set second.
    const struct {
        void (*spoil)(Project&);
        const char* place;
    } cases[] = {
        {[](Project& p) { p.elements[0].scale = nan; }, "`scale` of item 1"},
        {[](Project& p) { p.elements[1].pos.y = inf; }, "`pos` of item 2"},
        {[](Project& p) { std::get<Text>(p.elements[1].kind).size = nan; }, "`size` of item 2"},
        {[](Project& p) { p.elements[2].camera->zoom = -inf; }, "`zoom` of item 3"},
        {[](Project& p) { p.elements[2].narration->offset = nan; }, "`offset` of item 3"},
        {[](Project& p) { std::get<Web>(p.elements[2].kind).fps = inf; }, "`fps` of item 3"},
        {[](Project& p) { p.music_volume = nan; }, "`music_volume`"},
        {[](Project& p) { p.hand_photo->tip.x = nan; }, "`tip` of the hand photo"},
        {[](Project& p) { p.hand_photo->scale = inf; }, "`scale` of the hand photo"},
        // The first in writing order is named.
        {[](Project& p) {
             p.end_hold_secs = inf;
             p.elements[0].rotation = nan;
         },
         "`rotation` of item 1"},
    };
    for (const auto& c : cases) {
        Project p = base;
        c.spoil(p);
        const std::string message =
            "The project can't be saved: " + std::string(c.place) + " is not a finite number.";
        EXPECT_EQ(refusal(project_to_json(p)), message);
        EXPECT_EQ(refusal(project_to_json_pretty(p)), message);
        // A project held in an autosave record is refused with the same message as one written
        // alone.
        EXPECT_EQ(refusal(autosave_to_json(Autosave{std::nullopt, 1, "0.0.45", p})), message);
    }

    // An optional float that is not finite is written null and reads back as no value.
    Project p = base;
    // Unlike the members above, `music_bpm` may be empty, so null is a valid form for it and the
    // write goes through. The value does not survive: NaN comes back as no tempo.
    p.music_bpm = nan;
    const auto read = project_from_json(compact(p));
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->music_bpm, std::nullopt);
}

TEST(CardText, IsCompactWithFieldsInByteOrder) {
    Card one{"chart", {}, true, "Inter"};
    // The same two fields are added in opposite orders to the two cards. Equal texts show that the
    // order of adding leaves no trace.
    one.fields["title"] = "T";
    one.fields["body"] = "B";
    Card other{"chart", {}, true, "Inter"};
    other.fields["body"] = "B";
    other.fields["title"] = "T";
    const std::string text = write_card_json(one);
    EXPECT_EQ(
        text,
        R"({"template":"chart","fields":{"body":"B","title":"T"},"animate":true,"font":"Inter"})");
    EXPECT_EQ(write_card_json(other), text);

    // The keys must come out as Z, a, a", ab, b, é. Capitals precede small letters, a prefix
    // precedes the longer key, and the quotation mark (0x22) sorts before b (0x62). The first byte
    // of é is 0xC3, which comes last only if bytes compare as unsigned; as signed values they
    // would put it first.
    const Card bytes{"t",
                     {{"b", ""}, {"\xC3\xA9", ""}, {"ab", ""}, {"a", ""}, {"Z", ""}, {"a\"", ""}},
                     false,
                     ""};
    EXPECT_EQ(write_card_json(bytes),
              "{\"template\":\"t\",\"fields\":{\"Z\":\"\",\"a\":\"\",\"a\\\"\":\"\",\"ab\":\"\","
              "\"b\":\"\",\"\xC3\xA9\":\"\"},\"animate\":false,\"font\":\"\"}");
    EXPECT_EQ(write_card_json(Card{"t", {}, false, ""}),
              R"({"template":"t","fields":{},"animate":false,"font":""})");

    // Inside the compact document a card item's card is exactly the card text.
    Project p = new_project();
    p.elements = {new_element(p, Web{one, 800, 450, 90, 30}, {0, 0})};
    // The search includes the key, so the card object has to follow `card` directly and match the
    // separate text byte for byte.
    EXPECT_NE(compact(p).find(R"("card":)" + text), std::string::npos);
}

}  // namespace
}  // namespace tav
