#pragma once

#include <filesystem>

#include "tests/support/BuildPaths.h"

// The folder the build generated the pictures into.
inline const std::filesystem::path kPictureDir = zt::BesideTest(ZORVIK_PICTURE_DIR);
