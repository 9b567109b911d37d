#include "export/export_records.h"

namespace tav {

float frames_per_second(OutputKind kind) {
    return kind == OutputKind::Gif ? 12.5f : 25.0f;
}

}  // namespace tav
