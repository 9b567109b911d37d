#pragma once

#include <span>
#include <string>

namespace tav {

// `serve [--port N]`, given the words after "serve": the agents' service on 127.0.0.1. The port
// is the one after the first `--port` when it reads as a port (0 picks a free one), else
// service_port(). The port the listener really has is used everywhere after that. On a bind that
// fails, asks that same port whether Tavrolin's service answers there: then says it already runs
// (exit 0), else that the port is busy (exit 1). Otherwise serves with six workers, says "ready"
// on standard error, and after POST /shutdown closes the listener, cancels every running call and
// waits for them to unwind (up to stop_grace, after which their temporaries are removed), closes
// the card engine, and ends the process with exit code 0. Background renders run on.
int run_serve(std::span<const std::string> words);

}  // namespace tav
