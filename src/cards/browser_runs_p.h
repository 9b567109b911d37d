#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tav {

// Run records: one file per running card-engine browser, so that a later run of the program can
// end a browser that a crashed run left behind, with its profile folder.

// The data folder's web/run. Only the path.
std::filesystem::path browser_run_dir();

// The data folder's web: card-engine profiles are its "profile-..." folders.
std::filesystem::path browser_web_dir();

struct BrowserRunRecord {
    pid_t browser = 0;  // the browser, which leads its own process group
    pid_t owner = 0;    // the program run that started it
    std::filesystem::path profile;
};

// browser_run_dir()/"<browser>.json": the record of that browser.
std::filesystem::path browser_run_record_path(pid_t browser);

// {"browser":B,"owner":O,"profile":"P"}: compact, keys in this order.
std::string browser_run_record_json(const BrowserRunRecord& record);

// Writes the record whole at its path, the folder made first. Failures
// are passed over: a missing record only means a crash would leave the browser running.
void write_browser_run_record(const BrowserRunRecord& record);

// Ends what runs that have ended left behind. A record is acted on only when its owner is gone
// (or is a zombie): then its browser's group is killed, but only when that process leads its own
// group and its command line holds "--user-data-dir=<profile>" (so a reused process id kills
// nothing); its profile folder is removed, but only when it is a "profile-..." folder directly in
// browser_web_dir (a damaged or hostile record names nothing else to delete); and the record goes.
// A record that cannot be read, is not a JSON object or has no usable owner stays. Failures are
// passed over: other runs may sweep the same folder at the same time.
void sweep_browser_runs();

}  // namespace tav
