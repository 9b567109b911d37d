#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace tav::test {

// Writes a .tar.bz2 at `path` with Python's tarfile, so that members tar itself would never
// write ("../x", absolute names, links) can be made. The members are given as a Python list of
// ("name", kind, text), kind "file", "program", "dir", "link" or "hardlink" (text the link's
// target).
inline void make_tar_bz2(const std::filesystem::path& path, const std::string& members) {
    const std::string script = R"(
import io, sys, tarfile
with tarfile.open(sys.argv[1], "w:bz2") as archive:
    for name, kind, text in )" +
                               members +
                               R"(:
        info = tarfile.TarInfo(name)
        data = text.encode()
        if kind == "dir":
            info.type, info.mode = tarfile.DIRTYPE, 0o755
            archive.addfile(info)
        elif kind in ("link", "hardlink"):
            info.type = tarfile.SYMTYPE if kind == "link" else tarfile.LNKTYPE
            info.linkname = text
            archive.addfile(info)
        else:
            info.size, info.mode = len(data), 0o755 if kind == "program" else 0o644
            archive.addfile(info, io.BytesIO(data))
)";
    const auto made = run_process({.args = {"/usr/bin/python3", "-c", script, path.string()}});
    ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->output : made.error());
}

}  // namespace tav::test
