#pragma once

// Vector art for the cases that attack the engine, made as text by the tests that need it, so that
// nothing large lies in the repository. Every Lottie animation is 64 × 64 and 90 frames long.

#include <string>

#include <fmt/core.h>

namespace tav::test {

// A 1 × 1 opaque red PNG.
inline const std::string red_dot(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00"
    "\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
    "\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
    "\x82",
    70);

inline constexpr const char* layer_time = R"("ip":0,"op":90,"st":0)";
inline constexpr const char* layer_unmoved =
    R"("ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},)"
    R"("s":{"a":0,"k":[100,100]}})";
// A red square over the whole 64 × 64 animation.
inline constexpr const char* red_square =
    R"({"ty":"rc","p":{"a":0,"k":[32,32]},"s":{"a":0,"k":[64,64]},"r":{"a":0,"k":0}},)"
    R"({"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}})";
// The same half transparent: none of them hides what lies below.
inline constexpr const char* half_red_square =
    R"({"ty":"rc","p":{"a":0,"k":[32,32]},"s":{"a":0,"k":[64,64]},"r":{"a":0,"k":0}},)"
    R"({"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":50}})";

inline std::string shape_layer(const std::string& shapes) {
    return fmt::format(R"({{"ty":4,{},{},"shapes":[{}]}})", layer_time, layer_unmoved, shapes);
}

inline std::string lottie(const std::string& layers, const std::string& assets = "") {
    return fmt::format(R"({{"v":"5.7.4","fr":30,"ip":0,"op":90,"w":64,"h":64,"assets":[{}],)"
                       R"("layers":[{}]}})",
                       assets, layers);
}

inline std::string nested_groups(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += R"({"ty":"gr","it":[)";
    text += red_square;
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return lottie(shape_layer(text));
}

// The shape items, then a repeater of them.
inline std::string repeated(const std::string& items, double copies) {
    return fmt::format(
        R"({},{{"ty":"rp","c":{{"a":0,"k":{}}},"o":{{"a":0,"k":0}},"m":1,"tr":{{"ty":"tr",)"
        R"("p":{{"a":0,"k":[1,0]}},"a":{{"a":0,"k":[0,0]}},"s":{{"a":0,"k":[100,100]}},)"
        R"("r":{{"a":0,"k":0}},"so":{{"a":0,"k":100}},"eo":{{"a":0,"k":100}}}}}})",
        items, copies);
}

inline std::string repeated_square(double copies) {
    return lottie(shape_layer(repeated(red_square, copies)));
}

// A group of the square repeated `inner` times, itself repeated `outer` times.
inline std::string repeated_twice(double inner, double outer) {
    const std::string group =
        fmt::format(R"({{"ty":"gr","it":[{}]}})", repeated(red_square, inner));
    return lottie(shape_layer(repeated(group, outer)));
}

// `count` copies of a JSON item, separated by commas.
inline std::string copies_of(const std::string& item, int count) {
    std::string items = item;
    for (int i = 1; i < count; ++i) {
        items += ',';
        items += item;
    }
    return items;
}

inline std::string many_layers(int count, const char* square = red_square) {
    return lottie(copies_of(shape_layer(square), count));
}

// An image layer over the whole animation, showing the asset `u` + `p`.
inline std::string lottie_picture(const std::string& folder, const std::string& name) {
    const std::string asset =
        fmt::format(R"({{"id":"dot","w":1,"h":1,"u":"{}","p":"{}","e":0}})", folder, name);
    const std::string layer = fmt::format(
        R"({{"ty":2,"refId":"dot",{},"ks":{{"o":{{"a":0,"k":100}},"r":{{"a":0,"k":0}},)"
        R"("p":{{"a":0,"k":[0,0]}},"a":{{"a":0,"k":[0,0]}},"s":{{"a":0,"k":[6400,6400]}}}}}})",
        layer_time);
    return lottie(layer, asset);
}

inline std::string svg(const std::string& content) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)" + content +
           "</svg>";
}

inline std::string nested_svg(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<g>";
    text += R"(<rect width="64" height="64" fill="red"/>)";
    for (int i = 0; i < levels; ++i)
        text += "</g>";
    return svg(text);
}

inline std::string crowded_svg(int elements) {
    std::string text;
    for (int i = 0; i < elements; ++i)
        text += "<g/>";
    return svg(text);
}

inline std::string precomposition_layer(int asset) {
    return fmt::format(R"({{"ty":0,"refId":"p{}","w":64,"h":64,{},{}}})", asset, layer_time,
                       layer_unmoved);
}

// Precompositions nested `depth` deep, each showing the next `fan` times: fan^depth squares from a
// few kilobytes, which no count of the text's own layers and shapes gives away.
inline std::string nested_precompositions(int depth, int fan) {
    std::string assets;
    for (int i = 0; i < depth; ++i) {
        assets += fmt::format(R"({{"id":"p{}","layers":[{}]}},)", i,
                              copies_of(precomposition_layer(i + 1), fan));
    }
    assets += fmt::format(R"({{"id":"p{}","layers":[{}]}})", depth, shape_layer(red_square));
    return lottie(precomposition_layer(0), assets);
}

}  // namespace tav::test
