#pragma once

#include <filesystem>

// The folder the build generated the pictures into.
inline const std::filesystem::path kPictureDir = ZORVIK_PICTURE_DIR;
