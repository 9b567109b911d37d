#include "engine/thorvg/picture.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "base/try.h"
#include "engine/thorvg/art_file.h"

namespace tav::engine {
namespace {

bool is_lottie_name(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) {
        return false;
    }
    std::string extension(path.substr(dot + 1));
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "json" || extension == "lot";
}

}  // namespace

std::expected<Art, std::string> load_art(const char* path) {
    const ArtFile file = TAV_TRY(read_art_file(path));
    if (is_lottie_name(path)) return Art(TAV_TRY(load_lottie(file, path)));
    return Art(TAV_TRY(load_svg(file, path)));
}

Size natural_size(const Art& art) {
    if (const auto* svg = std::get_if<SvgArt>(&art)) return svg->size;
    if (const auto* lottie = std::get_if<LottieArt>(&art)) return lottie->size;
    return {};
}

void draw_picture(Picture& picture, cairo_t* cr) {
    const Size natural = natural_size(picture.art);
    const Box box = fit_centred(natural, picture.size_set.value_or(natural));
    if (const auto* svg = std::get_if<SvgArt>(&picture.art)) draw_svg(*svg, cr, box);
    if (auto* lottie = std::get_if<LottieArt>(&picture.art)) draw_lottie(*lottie, cr, box);
}

void delete_if_unheld(Picture* picture) {
    if (!picture->in_animation && !picture->on_canvas) delete picture;
}

}  // namespace tav::engine
