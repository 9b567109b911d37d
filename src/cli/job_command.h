#pragma once

#include <span>
#include <string>

namespace tav {

// `job ID`: the job's record as indented JSON on standard output; `job ID --cancel` (the flag
// anywhere from the second word on) asks the render to stop. words[0] is the word `job`. Gives
// the exit code: 0 shown or asked, 1 no such job or it can't be cancelled, 2 no id.
int show_job(std::span<const std::string> words);

}  // namespace tav
