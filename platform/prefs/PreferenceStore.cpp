/*
 * Keeps the preferences in a map in memory, filled once from the file by the constructor and
 * written back only by Save. Getters and setters touch just the map, so a change not followed by a
 * successful Save is not kept on disk. Load and Save report trouble as lines through the error
 * sink rather than by throwing, and Save also returns false.
 */
#include "platform/prefs/PreferenceStore.h"

#include <cerrno>
#include <cmath>

#include "platform/files/FileLock.h"
#include "platform/prefs/PrefFiles.h"
#include "platform/prefs/PrefFormat.h"

namespace zk {
namespace {

template <typename T>
const T* Find(const std::map<std::string, PrefValue>& values, const std::string& key) {
  const auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

// The store keeps `steps` as a plain pointer and does not own it, so it must outlive the store.
// Load runs here, so `onError` may be called before the constructor returns.
PreferenceStore::PreferenceStore(std::filesystem::path file, ErrorSink onError, SaveSteps* steps)
    : filePath(std::move(file)), errorSink(std::move(onError)), saveSteps(steps ? steps : &files::RealSteps()) {
  Load();
}

void PreferenceStore::Load() {
  const prefs::ReadResult read = prefs::ReadWholeFile(filePath);
  // No file yet is the normal first start: the map stays empty and nothing is reported.
  if (read.status == prefs::ReadStatus::Missing) return;
  std::string what;
  if (read.status == prefs::ReadStatus::Unreadable) {
    what = "is unreadable (" + read.problem + ")";
  } else {
    prefs::DecodeResult decoded = prefs::DecodePrefs(read.bytes);
    if (decoded.ok) {
      // A file with a few unusable entries stays where it is. Those keys are missing from the map,
      // so the next Save writes the file without them.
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

// Always returns false, so each failing step of Save can report and leave in one statement.
bool PreferenceStore::FailSave(const std::string& what, int err) const {
  Report("Could not save preference file " + filePath.string() + " (" + what + ": " + files::ErrnoText(err) + ")");
  return false;
}

bool PreferenceStore::Save() {
  const std::string bytes = prefs::EncodePrefs(values);
  const std::filesystem::path folder = files::FolderOf(filePath);

  std::vector<std::filesystem::path> created;
  int err = 0;
  if (!prefs::MakeFolders(folder, created, err)) {
    return FailSave("cannot create folder " + folder.string(), err);
  }
  // A new folder only survives a power cut once its parent is synced too.
  for (const auto& made : created) {
    // Cleared first so that a step which fails without setting errno is not reported with an older
    // call's error.
    errno = 0;
    if (!saveSteps->SyncFolder(files::FolderOf(made).string())) {
      return FailSave("folder sync failed", errno);
    }
  }

  // Without the lock a second copy of the game could sweep this save's temporary or interleave
  // its own; refused rather than saved unguarded.
  const std::string lockFile = filePath.string() + ".lock";
  // Stays in scope until Save returns, so the sweep at the end runs under the lock as well.
  const files::FileLock lock = files::FileLock::OnFile(lockFile);
  if (!lock.Held()) return FailSave("cannot lock " + lockFile, lock.Error());
  files::TempFile temp = files::TempFile::Random(filePath);
  if (const auto failure = temp.Replace(filePath, bytes, *saveSteps)) {
    switch (failure->step) {
      case files::Step::Create: return FailSave("cannot create temp file", failure->err);
      case files::Step::Write: return FailSave("write failed", failure->err);
      case files::Step::Flush: return FailSave("flush failed", failure->err);
      case files::Step::Close: return FailSave("close failed", failure->err);
      case files::Step::Rename: return FailSave("rename failed", failure->err);
      // The one failure that comes after the rename: the new content is already in place, yet Save
      // returns false because it may not last.
      case files::Step::SyncFolder:
        return FailSave("folder sync failed, the new file may not survive a power cut", failure->err);
    }
  }
  RemoveStaleTemps();
  return true;
}

void PreferenceStore::RemoveStaleTemps() const {
  // Saves cut off by a crash leave their temp files behind ("NAME.tmp-XXXXXX"); sweep them up.
  const std::string prefix = filePath.filename().string() + ".tmp-";
  files::SweepTemps(files::FolderOf(filePath), [&prefix](std::string_view name) {
    // The exact length spares other files with a similar name. For "prefs.txt" the prefix has 14
    // characters, so only names of 20 match, and "prefs.txt.tmp-old" stays.
    return name.size() == prefix.size() + 6 && name.starts_with(prefix);
  });
}

// No conversion between types: a key stored as a float gives `def` here.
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
  // The decoder would drop such a value on the next load, so it is refused here and the key keeps
  // its earlier value.
  if (!std::isfinite(v)) {
    Report("Preference \"" + key + "\" not written: a float that is not finite (" + (std::isnan(v) ? "nan" : "inf") +
           ")");
    return;
  }
  values[key] = v;
}
void PreferenceStore::SetString(const std::string& key, std::string v) { values[key] = std::move(v); }

// True whatever the type, so a getter of another type can still return its default.
bool PreferenceStore::HasKey(const std::string& key) const { return values.contains(key); }

std::vector<std::pair<std::string, PrefValue>> PreferenceStore::Entries() const {
  return {values.begin(), values.end()};
}

const std::filesystem::path& PreferenceStore::File() const { return filePath; }

}  // namespace zk
