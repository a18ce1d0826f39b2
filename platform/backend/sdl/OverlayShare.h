#pragma once
// The window's share sheet and its notice for a link that would not open, both layers of the
// system overlay: the sheet shows the subject and the link with "copy link", "open link" and
// "e-mail"; the notice shows the link with "copy link".
#include <functional>
#include <map>
#include <string>

#include "platform/backend/sdl/SystemOverlay.h"
#include "platform/share/ShareSheet.h"

namespace zk {

class LinkOpener;

// What the sheet's buttons do; the window wires them to the clipboard and the link opener.
struct ShareActions {
  std::function<void(const std::string& text)> copy;
  std::function<void(const std::string& url)> open;
  // The system's own sheet, where it has one (a browser's): true when it took the share, and
  // ours stays closed.
  std::function<bool(const ShareContent& content)> share = {};
};

// A mailto: link that carries the subject and the link as the body.
std::string MailtoLink(const std::string& subject, const std::string& url);

class OverlayShareSheet final : public ShareSheet {
 public:
  OverlayShareSheet(SystemOverlay& overlay, ShareActions actions) : overlay_(overlay), actions_(std::move(actions)) {}
  void Open(const ShareContent& content) override;
  // The notice for a link the opener could not open; for a mail of the sheet's, its result link.
  void LinkFailed(const std::string& url);

 private:
  SystemOverlay& overlay_;
  ShareActions actions_;
  std::map<std::string, std::string> mailed_;  // mailto: links handed out, to the link each carries
};

}  // namespace zk
