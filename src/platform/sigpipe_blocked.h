#pragma once

#include <signal.h>

namespace tav {

// Blocks SIGPIPE on this thread while it lives, so that a write to a pipe nobody reads fails with
// EPIPE instead of ending the program; a SIGPIPE those writes raised is taken back before the old
// mask returns. Ignoring the signal process-wide would change it for the whole program and for
// every child, which inherits an ignored signal.
class SigpipeBlocked {
  public:
    SigpipeBlocked();
    ~SigpipeBlocked();
    SigpipeBlocked(const SigpipeBlocked&) = delete;
    SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

  private:
    sigset_t pipe_signal_;
    sigset_t old_mask_;
    bool was_pending_ = false;
};

}  // namespace tav
