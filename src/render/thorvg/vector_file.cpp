/*
 * Opens a vector file within the size limit, pairing its descriptor with the stamp that remembered
 * answers are checked against.
 */
#include "render/thorvg/vector_file_p.h"

#include "platform/file_io.h"
#include "render/thorvg/vector_limits.h"

namespace tav {

std::optional<VectorFile> open_vector_file(const std::string& path) {
    std::optional<RegularFile> file = open_regular_file(path, max_vector_file_bytes);
    if (!file) return std::nullopt;
    return VectorFile{std::move(file->fd), file_stamp_of(file->info)};
}

}  // namespace tav
