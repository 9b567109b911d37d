#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "mcp/service/service_state.h"

namespace tav {

// A JSON reply: the status, the one header "Content-Type: application/json" and the value as
// compact JSON (object keys in ascending byte order). Every JSON reply of the service is made here,
// but for the replies to POST /mcp, which are written the same way as they are made.
HttpReply json_http_reply(uint16_t status, const nlohmann::json& value);

// Answers one POST /mcp: the body is one JSON-RPC message or a batch (an array) of them, run in
// order on one agent session under that session's own lock.
//
// The session: a request holding an "initialize" always gets a new one (the least recently used
// slot evicted first once the table holds 100), whatever its Mcp-Session-Id header says; any
// other request uses the session its header names, "default" when it has none (made on first use,
// without eviction). Replies:
//   - 200 with the reply (an array of replies for a batch) and the Mcp-Session-Id header;
//   - 202 with an empty body and the header when no message had a reply;
//   - 400 JSON-RPC -32700 "Parse error" for a body that is not one JSON value or nests deeper
//     than 128 levels, and 400 -32600 for a batch past 1000 messages or a body of too many values
//     (read_request_json, refused while it is read): no lock taken, no session made;
//   - 503 JSON-RPC -32600 "Tavrolin is busy reading other large requests. Send this one again in
//     a moment." when the body found no room in the requests' memory budget (413 with
//     memory_refusal_message for one larger than the whole budget), its body left unread;
//   - 404 JSON-RPC -32001 "Session not found. Initialize again." for an unknown id (the empty
//     one included);
//   - 500 {"error":"busy"} when the table's or the session's lock is marked broken.
//
// Cancellation and progress: "notifications/cancelled" asks the stop of the tool call it names in
// the header's session (running, or waiting for the session's lock) without taking any lock, and
// a body of nothing else is answered 202 at once; the cancelled call gets no reply (202 when no
// message had one). When the request accepts "text/event-stream" and a tool call in it asks for
// progress, the progress notifications go out as server-sent events (EventStreamReply) as they
// come, dropped when the client doesn't take them at once, then the replies (within one reply's
// time limits), and the stream ends; with no notification sent the reply is as above.
//
// Thread-safe: the table lock is held only to choose, evict, make and stamp a slot, and is let go
// before the session lock is taken, so different sessions' requests run side by side. When the
// message handler throws, the exception passes on to the caller with no reply, and the session's
// lock stays marked broken: that session answers "busy" from then on. Running out of memory is
// the exception: it ends only the message it met, which gets out_of_memory_reply when it has an
// id, and the batch and the session go on; met outside any message, it is answered 500 with that
// reply under id null. The replies are written as compact JSON as each is made.
HttpReply handle_mcp_http(const HttpRequest& request, ServiceState& state);

}  // namespace tav
