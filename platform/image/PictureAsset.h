#pragma once
#include <memory>
#include <string>

namespace zk {

// A picture asset: its name, and where its pixels live. The renderer decodes them on first use.
struct PictureAsset {
  std::string name;
  std::string file;
  mutable std::shared_ptr<void> cache;  // renderer-owned decoded pixels
};

}  // namespace zk
