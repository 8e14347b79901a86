#pragma once
// The check shared by each system's test of stale temporary files: the next save removes those
// of writers that no longer run and keeps every other file.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/IniStore.h"
#include "tests/settings/TempDir.h"

// Writes a file under each name in `dir`, saves "x.ini" there, and expects exactly the `removed`
// ones gone and the `kept` ones still there.
inline void expectSaveRemovesOnly(const std::filesystem::path& dir, const std::vector<std::string>& removed,
                                  const std::vector<std::string>& kept) {
    for (const auto& names : {removed, kept}) {
        for (const std::string& name : names) writeFile(dir / name, "partial");
    }
    ASSERT_TRUE(replaceFileAtomically(dir / "x.ini", "whole\n"));
    EXPECT_EQ(readFile(dir / "x.ini"), "whole\n");
    for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}
