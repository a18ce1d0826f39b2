// The phone's permission requests: what waits for the player, what the answer calls, what stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/android/PermissionBridge.h"
#include "platform/base/Log.h"

namespace {

// Checks how permission requests queue up, show and get answered, using one ordered list of lines
// as evidence. Calls catches the platform log and also supplies the granted and denied handlers,
// so requests and answers land in the same list in the order they happen. ShowCounter stands for
// the phone and records what each dialog asked for. The tests declare Calls before the phone,
// because the handlers hold a pointer to it.
constexpr const char* kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr const char* kRead = "android.permission.READ_EXTERNAL_STORAGE";

struct Calls final : zk::LogSink {
  std::vector<std::string> lines;
  // Installs itself as the log sink and removes itself at the end, so one Calls should live at a
  // time; a second would take over the log, and whichever died first would clear it.
  Calls() { zk::SetLogSink(this); }
  ~Calls() override { zk::SetLogSink(nullptr); }
  void Debug(std::string_view) override {}
  void Error(std::string_view) override {}
  void Platform(std::string_view l) override { lines.emplace_back(l); }

  zk::PermissionBridge::Handler Granted() {
    return [this](const std::string& p) { lines.push_back("granted " + p); };
  }
  zk::PermissionBridge::Handler Denied() {
    return [this](const std::string& p) { lines.push_back("denied " + p); };
  }
};

struct ShowCounter final : zk::PendingPermissions {
  // The API level that ApiLevel must give back later.
  ShowCounter() : PendingPermissions(29) {}
  std::vector<std::vector<std::string>> shown;
  // One entry per dialog, so the size of the list is the number of dialogs shown so far.
  void OnShow(const Request& r) override { shown.push_back(r.permissions); }
};

TEST(PermissionBridge, ARequestWaitsForTheAnswerAndTheAnswerCallsOneHandlerPerName) {
  struct Case {
    bool grant;
    // The request is logged once with its names joined by a comma; the answer then adds one line
    // per name, in the order asked.
    std::vector<std::string> lines;
  } cases[] = {
      {true,
       {"permission-request " + std::string(kRead) + "," + kWrite, "granted " + std::string(kRead),
        "granted " + std::string(kWrite)}},
      {false,
       {"permission-request " + std::string(kRead) + "," + kWrite, "denied " + std::string(kRead),
        "denied " + std::string(kWrite)}},
  };
  for (const Case& c : cases) {
    Calls calls;
    ShowCounter phone;
    phone.RequestUserPermissions({kRead, kWrite}, calls.Granted(), calls.Denied());
    EXPECT_TRUE(phone.Showing());
    // The one line is the logged request itself.
    EXPECT_EQ(calls.lines.size(), 1u) << "a handler ran before the player answered";
    EXPECT_TRUE(phone.Answer(c.grant));
    EXPECT_EQ(calls.lines, c.lines);
    EXPECT_FALSE(phone.Showing());
    EXPECT_EQ(phone.HasUserAuthorizedPermission(kWrite), c.grant);
    EXPECT_FALSE(phone.Answer(true)) << "an answer with nothing showing";
  }
}

TEST(PermissionBridge, WhatIsGrantedAlreadyIsAnsweredWithoutADialog) {
  Calls calls;
  ShowCounter phone;
  phone.SetGranted(kWrite, true);
  phone.RequestUserPermissions({kWrite}, calls.Granted(), calls.Denied());
  EXPECT_FALSE(phone.Showing());
  EXPECT_TRUE(phone.shown.empty());
  // A permission already held still logs its request and calls the granted handler, but within the
  // request call and with no dialog.
  EXPECT_EQ(calls.lines,
            (std::vector<std::string>{"permission-request " + std::string(kWrite), "granted " + std::string(kWrite)}));
  phone.SetGranted(kWrite, false);
  EXPECT_FALSE(phone.HasUserAuthorizedPermission(kWrite)) << "revoked in the settings";
}

TEST(PermissionBridge, RequestsShowOneAtATimeAndAHandlerThatAsksAgainIsShownAfterItsAnswer) {
  Calls calls;
  ShowCounter phone;
  // This handler runs inside Answer and asks again while the read request is still waiting, so its
  // new request must queue behind that one: the dialogs come as write, read, write.
  phone.RequestUserPermissions({kWrite}, calls.Granted(), [&](const std::string& p) {
    calls.lines.push_back("denied " + p);
    phone.RequestUserPermissions({kWrite}, calls.Granted(), calls.Denied());
  });
  phone.RequestUserPermissions({kRead}, calls.Granted(), calls.Denied());
  ASSERT_EQ(phone.shown.size(), 1u) << "the second request showed over the first";
  EXPECT_TRUE(phone.Answer(false));
  ASSERT_EQ(phone.shown.size(), 2u);
  EXPECT_EQ(phone.shown[1], std::vector<std::string>{kRead}) << "the older request comes first";
  EXPECT_TRUE(phone.Answer(true));
  ASSERT_EQ(phone.shown.size(), 3u);
  EXPECT_EQ(phone.shown[2], std::vector<std::string>{kWrite});
  EXPECT_TRUE(phone.Answer(true));
  EXPECT_EQ(calls.lines.back(), "granted " + std::string(kWrite));
  EXPECT_FALSE(phone.Showing());
}

TEST(PermissionBridge, DroppedRequestsCallNothingAndGrantsStay) {
  Calls calls;
  ShowCounter phone;
  phone.SetGranted(kRead, true);
  phone.RequestUserPermissions({kWrite}, calls.Granted(), calls.Denied());
  phone.DropRequests();
  EXPECT_FALSE(phone.Answer(true));
  // Still just the request line: neither dropping the request nor the late answer ran a handler.
  EXPECT_EQ(calls.lines.size(), 1u);
  EXPECT_TRUE(phone.HasUserAuthorizedPermission(kRead));
  EXPECT_EQ(phone.ApiLevel(), 29);
}

TEST(PermissionBridge, TheDesktopGrantsEverythingAtOnce) {
  Calls calls;
  zk::GrantedPermissions desktop;
  EXPECT_TRUE(desktop.HasUserAuthorizedPermission(kWrite));
  desktop.RequestUserPermissions({kWrite}, calls.Granted(), calls.Denied());
  // Unlike the phone, the desktop logs no request line; the handler's line is the only one.
  EXPECT_EQ(calls.lines, std::vector<std::string>{"granted " + std::string(kWrite)});
  EXPECT_EQ(desktop.ApiLevel(), 0);
}

}  // namespace
