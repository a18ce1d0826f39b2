#include "platform/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "platform/prefs/PrefFiles.h"
#include "platform/prefs/PrefFormat.h"

namespace zk {
namespace {

SaveSteps& RealSteps() {
  static SaveSteps steps;
  return steps;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  const auto folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

template <typename T>
const T* Find(const std::map<std::string, PrefValue>& values, const std::string& key) {
  const auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// An advisory lock held for the length of a save, so two copies of the game on one home take turns.
class SaveLock {
 public:
  explicit SaveLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0)
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
  }
  ~SaveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, ErrorSink onError, SaveSteps* steps)
    : filePath(std::move(file)), errorSink(std::move(onError)), saveSteps(steps ? steps : &RealSteps()) {
  Load();
}

void PreferenceStore::Load() {
  const prefs::ReadResult read = prefs::ReadWholeFile(filePath);
  if (read.status == prefs::ReadStatus::Missing) return;
  std::string what;
  if (read.status == prefs::ReadStatus::Unreadable) {
    what = "is unreadable (" + read.problem + ")";
  } else {
    prefs::DecodeResult decoded = prefs::DecodePrefs(read.bytes);
    if (decoded.ok) {
      values = std::move(decoded.values);
      for (const std::string& entry : decoded.damagedEntries)
        Report("Preference file " + filePath.string() + " is damaged at " + entry + "; using its default");
      return;
    }
    what = "is damaged (" + decoded.problem + ")";
  }
  // Keep the bad file for a human to look at, and get it out of the way of the next save.
  std::string problem;
  const auto aside = prefs::MoveAside(filePath, problem);
  const std::string kept = aside.empty() ? "could not keep it aside (" + problem + ")" : "kept as " + aside.string();
  Report("Preference file " + filePath.string() + " " + what + "; " + kept + "; using defaults");
}

void PreferenceStore::Report(const std::string& line) const {
  if (errorSink) errorSink(line);
}

bool PreferenceStore::FailSave(const std::string& what, int err) const {
  Report("Could not save preference file " + filePath.string() + " (" + what + ": " + prefs::ErrnoText(err) + ")");
  return false;
}

bool PreferenceStore::Save() {
  const std::string bytes = prefs::EncodePrefs(values);
  const std::filesystem::path folder = FolderOf(filePath);

  std::vector<std::filesystem::path> created;
  int err = 0;
  if (!prefs::MakeFolders(folder, created, err)) {
    return FailSave("cannot create folder " + folder.string(), err);
  }
  // A new folder only survives a power cut once its parent is synced too.
  for (const auto& made : created) {
    errno = 0;
    if (!saveSteps->SyncFolder(FolderOf(made).string())) {
      return FailSave("folder sync failed", errno);
    }
  }

  const SaveLock lock(filePath.string() + ".lock");
  std::string temp = filePath.string() + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // mode 0600
  if (fd < 0) return FailSave("cannot create temp file", errno);
  // Locked while it is written, so that a sweep by a copy that could not take the store lock
  // leaves it alone.
  ::flock(fd, LOCK_EX | LOCK_NB);

  auto abandon = [&](const char* what, int stepErr) {
    ::unlink(temp.c_str());
    return FailSave(what, stepErr);
  };
  errno = 0;
  if (!saveSteps->WriteAll(fd, bytes)) {
    err = errno;
    ::close(fd);
    return abandon("write failed", err);
  }
  errno = 0;
  if (!saveSteps->Flush(fd)) {
    err = errno;
    ::close(fd);
    return abandon("flush failed", err);
  }
  if (::close(fd) != 0) return abandon("close failed", errno);
  errno = 0;
  if (!saveSteps->Rename(temp, filePath.string())) return abandon("rename failed", errno);
  errno = 0;
  if (!saveSteps->SyncFolder(folder.string())) {
    return FailSave("folder sync failed, the new file may not survive a power cut", errno);
  }
  if (lock.Held()) RemoveStaleTemps();
  return true;
}

void PreferenceStore::RemoveStaleTemps() const {
  // Saves cut off by a crash leave their temp files behind; sweep them up.
  const std::string prefix = filePath.filename().string() + ".tmp-";
  std::error_code ec;
  std::filesystem::directory_iterator it(FolderOf(filePath), ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    // A temp file whose lock is taken belongs to a save in progress.
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
    ::close(fd);
  }
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t def) const {
  const auto* v = Find<int32_t>(values, key);
  return v ? *v : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
  const auto* v = Find<float>(values, key);
  return v ? *v : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
  const auto* v = Find<std::string>(values, key);
  return v ? *v : def;
}

void PreferenceStore::SetInt(const std::string& key, int32_t v) { values[key] = v; }
void PreferenceStore::SetFloat(const std::string& key, float v) {
  if (!std::isfinite(v)) {
    Report("Preference \"" + key + "\" not written: a float that is not finite (" + (std::isnan(v) ? "nan" : "inf") +
           ")");
    return;
  }
  values[key] = v;
}
void PreferenceStore::SetString(const std::string& key, std::string v) { values[key] = std::move(v); }

bool PreferenceStore::HasKey(const std::string& key) const { return values.contains(key); }

std::vector<std::pair<std::string, PrefValue>> PreferenceStore::Entries() const {
  return {values.begin(), values.end()};
}

const std::filesystem::path& PreferenceStore::File() const { return filePath; }

}  // namespace zk
