#include "raster/band_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/processors.h"

namespace tav {
namespace {

// Threads kept by one calling thread. A call wakes the workers through `round`; they and the
// caller take the next band left until none is.
class BandPool {
  public:
    BandPool() = default;
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;
    ~BandPool() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        workers_.clear();  // joins
    }

    void run(std::span<uint8_t> frame, uint32_t width, const BandPlan& plan, BandTask task) {
        faults_.assign(plan.bands, nullptr);
        const uint32_t helpers = plan.threads == 0 ? 0 : grow(plan.threads - 1);
        {
            const std::lock_guard lock(mutex_);
            frame_ = frame;
            width_ = width;
            plan_ = plan;
            task_ = task;
            next_band_.store(0, std::memory_order_relaxed);
            active_ = helpers;
            pending_ = helpers;
            ++round_;
        }
        if (helpers > 0) wake_.notify_all();
        run_bands();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        lock.unlock();
        for (const std::exception_ptr& fault : faults_) {
            if (fault) std::rethrow_exception(fault);
        }
    }

  private:
    // Starts workers until there are `wanted`; gives how many there are.
    uint32_t grow(uint32_t wanted) {
        while (workers_.size() < wanted) {
            const auto number = static_cast<uint32_t>(workers_.size()) + 1;
            try {
                workers_.emplace_back([this, number] { work(number); });
            } catch (const std::system_error&) {
                break;
            }
        }
        return std::min(wanted, static_cast<uint32_t>(workers_.size()));
    }

    // Takes bands until none is left.
    void run_bands() {
        for (;;) {
            const uint32_t band = next_band_.fetch_add(1, std::memory_order_relaxed);
            if (band >= plan_.bands) return;
            run_band(band);
        }
    }

    void run_band(uint32_t band) {
        const std::size_t stride = std::size_t{width_} * 4;
        const std::size_t begin = std::size_t{band} * plan_.rows_per_band * stride;
        if (begin >= frame_.size()) return;
        const std::size_t length = std::min(plan_.rows_per_band * stride, frame_.size() - begin);
        try {
            task_(frame_.subspan(begin, length), band * plan_.rows_per_band);
        } catch (...) {
            faults_[band] = std::current_exception();
        }
    }

    void work(uint32_t number) {
        uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
            // Workers past this round's threads sit it out.
            if (number > active_) continue;
            lock.unlock();
            run_bands();
            lock.lock();
            if (--pending_ == 0) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    uint64_t round_ = 0;
    uint32_t active_ = 0;   // workers taking a band this round
    uint32_t pending_ = 0;  // of those, the ones still at work
    std::atomic<uint32_t> next_band_ = 0;
    bool stopping_ = false;
    std::span<uint8_t> frame_;
    uint32_t width_ = 0;
    BandPlan plan_;
    BandTask task_;
    std::vector<std::exception_ptr> faults_;
    std::vector<std::jthread> workers_;  // last: joined before the rest goes
};

}  // namespace

BandPlan plan_bands(uint32_t height, unsigned processors) {
    constexpr uint64_t bands_per_thread = 4;
    const uint64_t threads = processors == 0 ? 4 : std::min(processors, 16u);
    const uint64_t wanted = threads * bands_per_thread;
    const uint64_t rows = std::max<uint64_t>((height + wanted - 1) / wanted, 16);
    const uint64_t bands = (height + rows - 1) / rows;
    return {static_cast<uint32_t>(rows), static_cast<uint32_t>(bands),
            static_cast<uint32_t>(std::min(threads, bands))};
}

void run_in_bands(std::span<uint8_t> frame, uint32_t width, uint32_t height, BandTask task) {
    if (frame.size() != std::size_t{width} * height * 4) {
        throw std::invalid_argument("the frame buffer is not width x height x 4 bytes");
    }
    if (width == 0 || height == 0) return;
    // Read every frame (one system call), so the bands follow the processors the process may use.
    const BandPlan plan = plan_bands(height, usable_processors());
    // One pool per drawing thread: a pool started per frame doubles rasterising
    // (bench/board_frame).
    thread_local BandPool pool;
    pool.run(frame, width, plan, task);
}

}  // namespace tav
