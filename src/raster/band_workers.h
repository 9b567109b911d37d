#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

namespace tav {

// How a frame is cut into bands: `bands` pieces of `rows_per_band` rows (the last may be shorter),
// shared out among `threads` threads as each becomes free. A frame's rows are rarely equally busy,
// so there are several bands per thread.
struct BandPlan {
    uint32_t rows_per_band = 16;
    uint32_t bands = 0;
    uint32_t threads = 0;
};

// `processors` as the system reports it; 0 counts as 4, more than 16 as 16. Four bands per thread
// of at least 16 rows each, and no more threads than bands.
BandPlan plan_bands(uint32_t height, unsigned processors);

// A reference to a callable taking `Args`, which must outlive it; copied by pointer, so making
// one allocates nothing. An empty one does nothing.
template <class... Args>
class TaskRef {
  public:
    TaskRef() = default;
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TaskRef>) TaskRef(F& work)
        : context_(&work),
          call_([](void* context, Args... args) { (*static_cast<F*>(context))(args...); }) {}

    explicit operator bool() const { return call_ != nullptr; }
    void operator()(Args... args) const {
        if (call_ != nullptr) call_(context_, args...);
    }

  private:
    void* context_ = nullptr;
    void (*call_)(void*, Args...) = nullptr;
};

// Work on one band of a frame: `rows` are whole rows whose top row is frame row `first_row`.
using BandTask = TaskRef<std::span<uint8_t>, uint32_t>;

// Runs `task` once per band of `frame` (width x height x 4 bytes, cut by plan_bands for the
// processors this process may use), on the plan's threads at once, and returns when every band has
// ended. The threads are started by the first call on a thread and kept for that thread's later
// calls, so a frame costs a wake-up, not a thread start; the calling thread takes bands too. When
// no thread can be started the bands run one after another here. A fault in a band is rethrown here
// once every band has ended (the first band's fault first).
void run_in_bands(std::span<uint8_t> frame, uint32_t width, uint32_t height, BandTask task);

}  // namespace tav
