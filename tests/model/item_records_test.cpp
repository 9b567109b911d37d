#include "model/item_records_p.h"

#include <string>

#include <gtest/gtest.h>

#include "model/card_json.h"
#include "model/project_file.h"
#include "tests/model/documents.h"

namespace tav {
namespace {

// What `Read` makes of the whole text, or its error with the place.
template <auto Read>
auto read_text(std::string_view text) -> decltype(Read(std::declval<JsonReader&>())) {
    // The reader has to outlive the parse, since it turns a bare error into a message with its
    // position.
    JsonReader in(text);
    auto value = Read(in);
    if (!value) return Failure(in.error_text(value.error()));
    // A reader stops after its own value, so text left over behind it is noticed only by this
    // step.
    if (auto end = in.end_of_text(); !end) return Failure(in.error_text(end.error()));
    return value;
}

// The value `Read` makes of the text, which must read.
template <auto Read>
auto value_of(std::string_view text) {
    // The expectation does not stop the test: on failure a default-constructed value is returned
    // and the caller's comparison fails too. The message, and with it the call to error(), is
    // evaluated only when the read failed.
    auto value = read_text<Read>(text);
    EXPECT_TRUE(value.has_value()) << text << ": " << value.error();
    return value ? *value : typename decltype(value)::value_type{};
}

// A text that reads when it should not gives a fixed sentence, so the mismatch shows up plainly in
// the comparison.
template <auto Read>
std::string error_of(std::string_view text) {
    const auto value = read_text<Read>(text);
    return value ? "read without error" : value.error();
}

// Left without its closing brace so that further keys can be appended; used alone it needs a "}"
// added.
const std::string minimal_item =
    R"({"id": 1, "kind": {"Drawing": {"name": "cat"}}, "pos": [1, 2], "scale": 1, )"
    R"("color": [0, 0, 0], "reveal": "Draw", "draw_secs": 2.5, "pause_secs": 0.6, )"
    R"("move_secs": 1)";

// The minimal item with more entries after its first 164 bytes.
std::string item_with(std::string_view more) {
    return minimal_item + std::string(more) + "}";
}

// Has to stay in step with the minimal text above. Fields that are not set here keep the defaults
// of Element; scale is one of them, so that default must equal the 1 in the text.
Element minimal_element() {
    Element e;
    e.id = 1;
    e.kind = Drawing{"cat"};
    e.pos = {1, 2};
    e.color = {0, 0, 0};
    e.reveal = Reveal::Draw;
    e.draw_secs = 2.5f;
    e.pause_secs = 0.6f;
    e.move_secs = 1.0f;
    e.exit_angle = 0.0f;  // a file's item without `exit_angle`
    return e;
}

// Reads the item as part of a full project, so the errors carry the document's line. The checked
// at() throws if the project came back without items.
Parsed<Element> read_item(std::string_view item) {
    auto project = project_from_json(testing::document_with_item(item));
    if (!project) return Failure(project.error());
    return project->elements.at(0);
}

TEST(ItemRecords, AnItemWithOnlyTheRequiredKeysTakesTheDefaults) {
    EXPECT_EQ(read_item(minimal_item + "}"), minimal_element());
    // The array form of its first 11 values reads the same.
    EXPECT_EQ(read_item(R"([1, {"Drawing": ["cat"]}, [1, 2], 1, [0, 0, 0], null, "Draw", 2.5, )"
                        R"(0.6, 1, null])"),
              minimal_element());

    // Gives every key after the required ones, apart from the held pause, a value other than its
    // default, so a key that is read but dropped, or stored in the wrong field, makes the items
    // differ. The narration leaves out its clip and its last number, which become empty and 0.
    Element full = minimal_element();
    full.fill = Rgb{1, 2, 3};
    full.camera = Camera{{5, 6}, 2};
    full.emphasis = Emphasis::Circle;
    full.exit = Exit::TowardAnchor;
    full.narration = Narration{"Hi.", "m", "v", std::nullopt, 1.5f, 0};
    full.rotation = 10;
    full.exit_angle = 90;
    full.anchor = {0, 1};
    EXPECT_EQ(read_item(item_with(R"(, "fill": [1, 2, 3], "camera": {"center": [5, 6], "zoom": 2},)"
                                  R"( "emphasis": "Circle", "exit": {"TowardAnchor": null},)"
                                  R"( "narration": {"text": "Hi.", "model": "m", "voice": "v",)"
                                  R"( "secs": 1.5}, "rotation": 10, "exit_angle": 90,)"
                                  R"( "anchor": [0, 1])")),
              full);
    // The same item as 17 values in field order. Position alone decides the field here, so adding
    // or moving a field changes what existing arrays mean.
    EXPECT_EQ(read_item(R"([1, {"Drawing": ["cat"]}, [1, 2], 1, [0, 0, 0], [1, 2, 3], "Draw", 2.5,)"
                        R"( 0.6, 1, [[5, 6], 2], "Circle", "TowardAnchor", ["Hi.", "m", "v", null,)"
                        R"( 1.5], 10, 90, [0, 1]])"),
              full);

    // Null and a missing key mean the same for `fill` and `camera`; unknown keys are read over.
    EXPECT_EQ(read_item(item_with(R"(, "fill": null, "camera": null, "narration": null)")),
              minimal_element());
    // A key that differs in case is unknown too: "Scale" with a string value is skipped, where
    // "scale" would need a number. Nested arrays and objects are skipped whole.
    EXPECT_EQ(read_item(item_with(R"(, "extra": [{"a": [1, {"b": null}]}], "Scale": "x")")),
              minimal_element());
}

// A pause held on purpose is written only when held, so files that hold none keep their form and
// older files read as holding none.
TEST(ItemRecords, AHeldPauseIsWrittenOnlyWhenHeld) {
    // In the array form the flag is the eighteenth value, after the anchor, so every value before
    // it has to be present.
    Element held = minimal_element();
    held.pause_held = true;
    EXPECT_EQ(read_item(item_with(R"(, "pause_held": true)")), held);
    EXPECT_EQ(read_item(R"([1, {"Drawing": ["cat"]}, [1, 2], 1, [0, 0, 0], null, "Draw", 2.5, )"
                        R"(0.6, 1, null, "None", "Stay", null, 0, 0, [0.5, 0.5], true])"),
              held);

    Project project = new_project();
    project.elements = {minimal_element(), held};
    const auto json = project_to_json(project);
    ASSERT_TRUE(json.has_value()) << json.error();
    // First and last occurrence coincide, so the key appears at most once although two items are
    // written. If it were missing, both searches would give npos and also agree; the next check
    // rules that out.
    EXPECT_EQ(json->find("pause_held"), json->rfind("pause_held"));
    // The flag is the last key of its item, right after the anchor.
    EXPECT_NE(json->find(R"("anchor":[0.5,0.5],"pause_held":true})"), std::string::npos) << *json;
    const auto back = project_from_json(*json);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(back->elements, project.elements);
}

// A column counts bytes up to where reading stopped, from 1 at the item's opening brace. In the
// duplicate `pos` case the minimal item takes 164 bytes and `, "pos"` adds 7, so the error is at
// column 171, the key's closing quote. A missing field is reported at the closing brace, and when
// several are missing the earliest in field order is named: the first case lacks `scale` as well,
// yet reports `pos`.
TEST(ItemRecords, ItemErrorsNameTheirPlace) {
    const struct {
        std::string item;
        const char* error;
    } cases[] = {
        {R"({"id": 1, "kind": {"Drawing": {"name": "cat"}}, "color": [0, 0, 0]})",
         "missing field `pos` at line 3 column 67"},
        {item_with(R"(, "pos": [1, 2])"), "duplicate field `pos` at line 3 column 171"},
        {item_with(R"(, "camera": 5)"),
         "invalid type: integer `5`, expected struct Camera at line 3 column 177"},
        {item_with(R"(, "camera": {"center": [0, 0]})"),
         "missing field `zoom` at line 3 column 194"},
        {item_with(R"(, "reveal": "Fade")"), "duplicate field `reveal` at line 3 column 174"},
        {item_with(R"(, "exit": "SlideOutLeft")"),
         "unknown variant `SlideOutLeft`, expected one of `Stay`, `FadeOut`, `ShrinkOut`, "
         "`SlideOut`, `SlideOutRight`, `SlideOutUp`, `SlideOutDown`, `SlideOutUpLeft`, "
         "`SlideOutUpRight`, `SlideOutDownLeft`, `SlideOutDownRight`, `SlideOutAngle`, "
         "`TowardAnchor`, `Erase` at line 3 column 188"},
        {item_with(R"(, "emphasis": "pulse")"),
         "unknown variant `pulse`, expected one of `None`, `Pulse`, `Wiggle`, `Float`, "
         "`Underline`, `Circle`, `Highlight` at line 3 column 185"},
        {R"([1, {"Drawing": ["cat"]}, [1, 2], 1, [0, 0, 0], null, "Draw", 2.5, 0.6, 1])",
         "invalid length 10, expected struct Element with 17 elements at line 3 column 74"},
        {R"([1, {"Drawing": ["cat"]}, [1, 2], 1, [0, 0, 0], null, "Draw", 2.5, 0.6, 1, null,)"
         R"( "None", "Stay", null, 0, 0, [0, 0], false, 1])",
         "trailing characters at line 3 column 125"},
        {"null", "invalid type: null, expected struct Element at line 3 column 4"},
        {R"("cat")", R"(invalid type: string "cat", expected struct Element at line 3 column 5)"},
    };
    // Success and failure both become a string here, so an item that unexpectedly reads is
    // reported with its text instead of ending the loop.
    for (const auto& c : cases) {
        const auto read = read_item(c.item);
        EXPECT_EQ(read ? "read without error" : read.error(), c.error) << c.item;
    }
}

// Spaces inside and around the list are allowed. A wrong container is refused before its bracket
// is consumed, giving column 0 for "{}", whereas a wrong number is consumed first, giving column 2
// in "[1]".
TEST(ItemRecords, ReadsTheItemsOfElements) {
    EXPECT_EQ(value_of<read_element_fields>(" [ ] "), std::vector<Element>{});
    EXPECT_EQ(
        value_of<read_element_fields>("[" + minimal_item + "}, " + minimal_item + "}]").size(), 2u);
    EXPECT_EQ(error_of<read_element_fields>("{}"),
              "invalid type: map, expected a sequence at line 1 column 0");
    EXPECT_EQ(error_of<read_element_fields>("[1]"),
              "invalid type: integer `1`, expected struct Element at line 1 column 2");
}

// A kind is an object with a single key, the variant's name, whose value holds the fields as an
// object in any order or as an array in field order. The `Web` case nests a card, itself given as
// an array with only its template.
TEST(ItemRecords, KindNamesItsVariant) {
    EXPECT_EQ(value_of<read_kind>(R"({"Drawing": {"name": "cat"}})"), Kind(Drawing{"cat"}));
    EXPECT_EQ(value_of<read_kind>(R"({"Text": ["Hi", 12, "Inter"]})"),
              Kind(Text{"Hi", 12, "Inter"}));
    EXPECT_EQ(value_of<read_kind>(R"({"Image": {"h": 2, "w": 1, "path": "a.png"}})"),
              Kind(Image{"a.png", 1, 2}));
    EXPECT_EQ(value_of<read_kind>(R"({"Vector": ["v.json", 1, 2, 60, 30]})"),
              Kind(Vector{"v.json", 1, 2, 60, 30}));
    EXPECT_EQ(value_of<read_kind>(R"( { "Web" : [ ["chart"], 1, 2, 3, 4 ] } )"),
              Kind(Web{Card{"chart", {}, true, ""}, 1, 2, 3, 4}));

    // The name is checked as soon as it is read, so an unknown variant is reported at its closing
    // quote whatever follows. A bare string with a known name fails differently, because each kind
    // needs its fields. A second key fails at the comma, where only a closing brace is accepted.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"("Drawing")", "invalid type: unit variant, expected struct variant at line 1 column 9"},
        {R"("Sketch")",
         "unknown variant `Sketch`, expected one of `Drawing`, `Text`, `Image`, `Vector`, `Web` "
         "at line 1 column 8"},
        {R"({"Sketch": {}})",
         "unknown variant `Sketch`, expected one of `Drawing`, `Text`, `Image`, `Vector`, `Web` "
         "at line 1 column 9"},
        {R"({"drawing": {"name": "cat"}})",
         "unknown variant `drawing`, expected one of `Drawing`, `Text`, `Image`, `Vector`, `Web` "
         "at line 1 column 10"},
        {R"({"Text": {"text": "Hi", "size": 12}})", "missing field `font` at line 1 column 35"},
        {R"({"Drawing": []})",
         "invalid length 0, expected struct variant Kind::Drawing with 1 element at line 1 column "
         "14"},
        {R"({"Vector": ["v.json", 1, 2, 3]})",
         "invalid length 4, expected struct variant Kind::Vector with 5 elements at line 1 "
         "column 30"},
        {R"({"Drawing": null})",
         "invalid type: null, expected struct variant Kind::Drawing at line 1 column 16"},
        {R"({"Drawing": {"name": "cat"}, "Text": {}})", "expected value at line 1 column 28"},
        {R"({"Drawing": {"name": "cat"})", "EOF while parsing an object at line 1 column 27"},
        {R"({"Drawing" {})", "expected `:` at line 1 column 12"},
        {"{}", "expected value at line 1 column 2"},
        {"{1: 2}", "key must be a string at line 1 column 2"},
        {"null", "expected value at line 1 column 1"},
        {"5", "expected value at line 1 column 1"},
        {"[]", "expected value at line 1 column 1"},
        {"", "EOF while parsing a value at line 1 column 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of<read_kind>(c.text), c.error) << c.text;
}

// The reveal names as project files spell them, shared by the cases below. The order is part of
// the error message, so a new reveal has to be added here at its place.
constexpr const char* all_reveals =
    "one of `Draw`, `Typewriter`, `WordByWord`, `Cascade`, `Fade`, `MoveIn`, `SlideDown`, "
    "`FromLeft`, `FromRight`, `ZoomIn`, `Pop`, `Spin`, `Wipe`, `Instant`, `Stages`, `FromAnchor`, "
    "`Glide`, `Carry`";

// A name may stand alone or be the single key of an object whose value is null. Case matters, and
// the agents' words are refused: the file writes `SlideOut` where agents write "slide_out_left".
TEST(ItemRecords, EnumeratedValuesAreExactNames) {
    EXPECT_EQ(value_of<read_enum_name<Reveal>>(R"("Draw")"), Reveal::Draw);
    EXPECT_EQ(value_of<read_enum_name<Reveal>>(R"({"Draw": null})"), Reveal::Draw);
    EXPECT_EQ(value_of<read_enum_name<Reveal>>(R"( { "Carry" : null } )"), Reveal::Carry);
    EXPECT_EQ(value_of<read_enum_name<Exit>>(R"("SlideOut")"), Exit::SlideOut);

    // The expected text is a std::string here because several entries are joined from the list of
    // names at run time.
    const struct {
        const char* text;
        std::string error;
    } cases[] = {
        {R"("draw")",
         "unknown variant `draw`, expected " + std::string(all_reveals) + " at line 1 column 6"},
        {R"({"draw": null})",
         "unknown variant `draw`, expected " + std::string(all_reveals) + " at line 1 column 7"},
        {R"("")",
         "unknown variant ``, expected " + std::string(all_reveals) + " at line 1 column 2"},
        {"null", "expected value at line 1 column 1"},
        {"true", "expected value at line 1 column 1"},
        {"[\"Draw\"]", "expected value at line 1 column 1"},
        {R"({"Draw": 1})", "invalid type: integer `1`, expected unit at line 1 column 10"},
        {R"({"Draw": "Fade"})",
         R"(invalid type: string "Fade", expected unit at line 1 column 15)"},
        {R"({"Draw": null, "Fade": null})", "expected value at line 1 column 14"},
        {R"({"Draw": null)", "EOF while parsing an object at line 1 column 13"},
        {R"({"Draw"})", "expected `:` at line 1 column 8"},
        {"{}", "expected value at line 1 column 2"},
        {"{1: null}", "key must be a string at line 1 column 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of<read_enum_name<Reveal>>(c.text), c.error) << c.text;
    // With just two names the message joins them with "or" and drops the words "one of".
    EXPECT_EQ(error_of<read_enum_name<VoicePacing>>(R"("Slow")"),
              "unknown variant `Slow`, expected `Flow` or `Wait` at line 1 column 6");
    // The agents' words are not names of the file.
    EXPECT_EQ(error_of<read_enum_name<HandLook>>(R"("gallery")"),
              "unknown variant `gallery`, expected one of `Classic`, `Asset`, `Realistic`, "
              "`Cartoon`, `Photo` at line 1 column 9");
}

// Only the template is required. A card without the rest has no fields, is animated and has an
// empty font name.
TEST(ItemRecords, CardFieldsAreAMapOfStrings) {
    EXPECT_EQ(value_of<read_card>(R"({"template": "chart"})"), (Card{"chart", {}, true, ""}));
    EXPECT_EQ(value_of<read_card>(R"(["chart"])"), (Card{"chart", {}, true, ""}));
    EXPECT_EQ(value_of<read_card>(R"(["chart", {"a": "b"}, false, "Lora"])"),
              (Card{"chart", {{"a", "b"}}, false, "Lora"}));

    // A repeated field name keeps the later value; the text lists the names in order.
    const auto card = read_text<read_card>(
        R"({"template": "t", "fields": {"title": "A", "body": "B", "title": "C"}})");
    // Stops the test before the card is read through, since a failed read holds no value.
    ASSERT_TRUE(card.has_value()) << card.error();
    // The later "C" replaces "A" because field names are keys of a map; a repeated key of the card
    // itself, such as `template`, is an error instead.
    EXPECT_EQ(card->fields, (std::map<std::string, std::string>{{"body", "B"}, {"title", "C"}}));
    // The written text holds all four keys, even those left at their defaults, and "body" precedes
    // "title" because the map keeps its names sorted.
    EXPECT_EQ(write_card_json(*card),
              R"({"template":"t","fields":{"body":"B","title":"C"},"animate":true,"font":""})");

    // Leaving `fields` out gives an empty map, but an explicit null is refused. The array form
    // accepts up to four values, and a fifth counts as trailing characters.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"fields": {}})", "missing field `template` at line 1 column 14"},
        {R"({"template": "t", "template": "u"})", "duplicate field `template` at line 1 column 28"},
        {R"({"template": "t", "fields": {"a": 1}})",
         "invalid type: integer `1`, expected a string at line 1 column 35"},
        {R"({"template": "t", "fields": null})",
         "invalid type: null, expected a map at line 1 column 32"},
        {R"({"template": "t", "fields": ["a"]})",
         "invalid type: sequence, expected a map at line 1 column 28"},
        {R"({"template": "t", "animate": "yes"})",
         R"(invalid type: string "yes", expected a boolean at line 1 column 34)"},
        {"[]", "invalid length 0, expected struct Card with 4 elements at line 1 column 2"},
        {R"(["t", {}, true, "", 1])", "trailing characters at line 1 column 21"},
        {"5", "invalid type: integer `5`, expected struct Card at line 1 column 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of<read_card>(c.text), c.error) << c.text;
}

// These readers succeed on null and give an empty optional, so "no camera" is a value and not an
// error. Anything else must be a complete record.
TEST(ItemRecords, CameraNarrationAndHandPhotoMayBeNull) {
    EXPECT_EQ(value_of<read_camera>("null"), std::optional<Camera>{});
    EXPECT_EQ(value_of<read_camera>(R"({"zoom": 2, "center": [1, 2]})"), (Camera{{1, 2}, 2}));
    EXPECT_EQ(value_of<read_narration>("null"), std::optional<Narration>{});
    // The clip and the last number may be left out; they become empty and 0.
    EXPECT_EQ(value_of<read_narration>(R"({"text": "t", "model": "m", "voice": "v", "secs": 2})"),
              (Narration{"t", "m", "v", std::nullopt, 2, 0}));
    EXPECT_EQ(value_of<read_narration>(R"(["t", "m", "v", "clip.wav", 2, 0.5])"),
              (Narration{"t", "m", "v", "clip.wav", 2, 0.5f}));
    EXPECT_EQ(value_of<read_hand_photo>("null"), std::optional<HandPhoto>{});
    EXPECT_EQ(value_of<read_hand_photo>(R"({"path": "h.png", "tip": [1, 2], "scale": 0.5})"),
              (HandPhoto{"h.png", {1, 2}, 0.5f}));

    EXPECT_EQ(error_of<read_camera>(R"({"center": [1, 2]})"),
              "missing field `zoom` at line 1 column 18");
    EXPECT_EQ(error_of<read_camera>("[[1, 2]]"),
              "invalid length 1, expected struct Camera with 2 elements at line 1 column 8");
    EXPECT_EQ(error_of<read_camera>(R"("near")"),
              R"(invalid type: string "near", expected struct Camera at line 1 column 6)");
    // A wrong length inside a nested value is reported at that value's closing bracket, here
    // column 14, before the rest of the record is read.
    EXPECT_EQ(error_of<read_camera>(R"({"center": [1], "zoom": 1})"),
              "invalid length 1, expected an array of length 2 at line 1 column 14");
    EXPECT_EQ(error_of<read_narration>(R"({"text": "t", "model": "m", "voice": "v"})"),
              "missing field `secs` at line 1 column 41");
    // An array cannot skip a place: the 2 lands in the fourth position, which takes the clip's
    // path, so a narration without a clip needs a null there.
    EXPECT_EQ(error_of<read_narration>(R"(["t", "m", "v", 2])"),
              "invalid type: integer `2`, expected a string at line 1 column 17");
    // Three values are too few because the seconds, in fifth place, are required. The message
    // still names the full count of 6.
    EXPECT_EQ(error_of<read_narration>(R"(["t", "m", "v"])"),
              "invalid length 3, expected struct Narration with 6 elements at line 1 column 15");
    EXPECT_EQ(error_of<read_hand_photo>(R"({"path": "h.png", "scale": 1})"),
              "missing field `tip` at line 1 column 29");
    // An empty array is not taken as "no photo"; only null is.
    EXPECT_EQ(error_of<read_hand_photo>("[]"),
              "invalid length 0, expected struct HandPhoto with 3 elements at line 1 column 2");
}

}  // namespace
}  // namespace tav
