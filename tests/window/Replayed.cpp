/*
 * Reads a recording or replay as plain text and drives the game's window through xdotool. Nothing
 * is kept between calls, so a test polling a growing recording reads it afresh each time. The id
 * WaitForWindow returns is what ClickDesign takes.
 */
#include "tests/window/Replayed.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/render/SceneRenderer.h"

namespace zt {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty, so a caller may poll before it exists.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Resuming past the whole match means "\nads close\nads close\n" holds "\nads close\n" once, the
  // middle newline being spent. An empty `what` would never advance.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::vector<std::string> Tagged(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    for (const char* tag : {"D ", "E ", "P "})
      if (line.starts_with(prefix + tag) && !line.starts_with("P seed")) out.push_back(line.substr(prefix.size()));
  // The prefix is cut off so that a recording's list can equal its replay's, order included.
  return out;
}

std::string LastJson(const std::string& text, const std::string& prefix) {
  std::string found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(prefix + "J ")) found = line.substr(prefix.size() + 2);
  return found;
}

std::string WaitForWindow(const XServer& x, pid_t pid, std::chrono::seconds patience) {
  std::string id;
  for (auto end = std::chrono::steady_clock::now() + patience; id.empty() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::istringstream found(x.Run("xdotool search --pid " + std::to_string(pid) + " --name '^Zorvik$'"));
    // Takes the first id if several are found; no output leaves it empty and the polling goes on.
    found >> id;
  }
  return id;
}

void ClickDesign(const XServer& x, const std::string& id, zk::Vec2 design) {
  std::istringstream geometry(x.Run("xdotool getwindowgeometry --shell " + id));
  int w = 0, h = 0;
  for (std::string line; std::getline(geometry, line);) {
    if (line.starts_with("WIDTH=")) w = std::stoi(line.substr(6));
    if (line.starts_with("HEIGHT=")) h = std::stoi(line.substr(7));
  }
  zk::render::Viewport v = zk::render::FitDesign(w, h, {1080, 1920});
  // With v.x 10 and scale 0.5, design x 540 lands on window pixel 280.
  const zk::Vec2 at{static_cast<float>(v.x) + design.x * v.scale, static_cast<float>(v.y) + design.y * v.scale};
  x.Run("xdotool mousemove --window " + id + " " + std::to_string(static_cast<int>(at.x)) + " " +
        std::to_string(static_cast<int>(at.y)) + " click 1");
}

}  // namespace zt
