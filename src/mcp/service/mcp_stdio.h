#pragma once

#include <filesystem>
#include <optional>

namespace tav {

// `--mcp`: serves one agent session (on `project`, see new_mcp_session) over standard input and
// output until the input ends or fails to read. A project file that exists but is no project is
// named once on standard error, and the session then starts without a path.
//
// Each input line (its line break and a carriage return before it removed) is one JSON-RPC
// message; a blank line is skipped. A line that does not parse is answered with id null, code
// -32700 and "Parse error: " with the reader's description; so is a line longer than 64 MiB,
// which is skipped to its line break without being held, and a message nested deeper than 128
// levels, which is never parsed. A batch past 1000 messages, or a message of too many values, is
// refused with id null and -32600 while it is read (read_request_json); a batch within the bound
// is one message that is not an object. Running out of memory ends only the message it met, which
// gets out_of_memory_reply when it has an id (id null before it parsed), and the loop goes on.
// Each line is read within request_memory_budget, which the calls waiting to run keep their share
// of: a line that finds no room within 60 s is skipped unheld and refused with id null and -32600
// (memory_refusal_message).
// Replies are compact JSON, one line each, written at once.
//
// Tool calls run one at a time, in order, on a thread of their own while the input is read on, so
// that any other message (a ping) is answered at once and "notifications/cancelled" reaches the
// call it names, running or waiting: that call stops at its next safe point, changes nothing and
// gets no reply. A call that asked for progress has its progress notifications written before its
// reply. At the end of the input the calls already read still run and are answered.
//
// Standard output carries replies only: for the loop's length the process's descriptor 1 points
// to standard error, so nothing else written there can break the stream. SIGPIPE is ignored, so
// a client that went away ends nothing but the writes (whose errors are passed over). The card
// engine is closed at the end.
void run_mcp_stdio(const std::optional<std::filesystem::path>& project);

}  // namespace tav
