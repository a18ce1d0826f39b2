#pragma once
// Files replaced whole: the bytes go to a temporary file beside the target, which is flushed and
// renamed over it, and the folder is flushed, so a reader sees the old file or the whole new one,
// even after a crash or a power cut.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zk {

// Filesystem steps of a write, behind an interface so tests can fail any one of them.
// The base class does the real syscalls; a failing step should leave errno set if it can.
class SaveSteps {
 public:
  virtual ~SaveSteps() = default;
  virtual bool WriteAll(int fd, std::string_view bytes);  // write(2) loop
  virtual bool Flush(int fd);                             // fsync(2)
  virtual bool Rename(const std::string& from, const std::string& to);
  virtual bool SyncFolder(const std::string& folder);  // open dir + fsync
};

// Writes `bytes` to `path` so that the file is either the old one or the whole new one, and on
// disk when this returns. On failure the temporary file is removed and `problem` says why.
// Temporaries of writers that died in their write ("NAME.tmp-PID-N") are swept from the folder
// first; `steps` lets tests fail any step.
bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes, std::string& problem,
                      SaveSteps* steps = nullptr);

namespace files {

std::string ErrnoText(int err);

// "." for a file named without a folder.
std::filesystem::path FolderOf(const std::filesystem::path& file);

SaveSteps& RealSteps();

enum class Step { Create, Write, Flush, Close, Rename, SyncFolder };

struct StepFailure {
  Step step;
  int err;
};

// The temporary file a replacement is written to, open and locked (flock) for as long as it
// exists under its name, so that a sweep can tell it from one whose writer is gone.
class TempFile {
 public:
  // A name made by mkostemp: "<file>.tmp-XXXXXX", mode 0600.
  static TempFile Random(const std::filesystem::path& file);
  // "<file>.tmp-PID-N", unique per process and call, mode 0644.
  static TempFile Numbered(const std::filesystem::path& file);
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();  // removes the file unless it was renamed into place

  bool Opened() const { return fd_ >= 0; }
  int OpenError() const { return openError_; }
  const std::string& Path() const { return path_; }

  // Writes, flushes, closes and renames over `target`, then flushes the target's folder. Once the
  // rename is done the temporary is gone whatever the folder flush says.
  std::optional<StepFailure> Replace(const std::filesystem::path& target, std::string_view bytes, SaveSteps& steps);

 private:
  TempFile(std::string path, int fd, int openError);
  std::string path_;
  int fd_;
  int openError_;
  bool placed_ = false;
};

}  // namespace files
}  // namespace zk
