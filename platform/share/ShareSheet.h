#pragma once
#include <string>

namespace zk {

// What one share hands to the system: a subject line and a link (the shared text).
struct ShareContent {
  std::string subject;
  std::string url;
};

// The system's share sheet. It reports nothing back: the game never learns where, or whether,
// the player shared.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual void Open(const ShareContent& content) = 0;
};

// One share request, as the game makes it: set the subject, set the link, then share.
class NativeShare {
 public:
  NativeShare& SetSubject(std::string subject);
  NativeShare& SetUrl(std::string url);
  // Opens the sheet and returns at once.
  void Share();

 private:
  ShareContent content_;
};

}  // namespace zk
