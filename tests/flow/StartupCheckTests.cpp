// The start-up checks: the network popup that only quits, and the storage permission request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/prefs/PrefFormat.h"
#include "tests/flow/FlowSupport.h"

namespace {

using ft::Key;
// Checks what the game does at start about a missing network and a storage permission it does not
// hold. Launch options set the simulated network, platform, language and grants, and a dump then
// shows whether the popup is up. Both checks belong to the start, so the tests use restart within
// one script to see them run again on the same home. The ad mode matters to the network popup, and
// it is written to the preference file before the launch.
constexpr const char* kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";

// Writes the file with the game's own encoder so that the start accepts it as a valid store. It
// replaces the whole file and has to run before the launch that should read it.
void StoreAdMode(const zt::TempHome& home, int adMode) {
  std::filesystem::create_directories(home.PrefsFile().parent_path());
  std::ofstream(home.PrefsFile()) << zk::prefs::EncodePrefs({{"ad_mode", int32_t{adMode}}});
}

TEST(NetworkCheck, OfflineInAdSupportedModeShowsThePopupWhoseOKQuits) {
  struct Case {
    const char* network;
    int adMode;  // -1: never stored
    // Being offline is logged in every mode, but the popup needs mode 0 or no stored mode. The
    // values 1, 7 and -3 give the log line alone, so anything other than 0 counts as not
    // ad-supported here.
    bool logged, popup;
  } cases[] = {
      {"lan", -1, false, false}, {"mobile", 0, false, false}, {"lan", 1, false, false}, {"none", -1, true, true},
      {"none", 0, true, true},   {"none", 1, true, false},    {"none", 7, true, false}, {"none", -3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.network) + " ad_mode " + std::to_string(c.adMode));
    zt::TempHome home;
    // For -1 no file is written at all, which tests the default rather than a stored number.
    if (c.adMode != -1) StoreAdMode(home, c.adMode);
    // Started first, so that its line comes before the ads' own report of the same trouble.
    zt::RunResult r =
        zt::RunScript("dump NetworkCheck.\n", ft::At(home, {"--network", c.network, "--start-order", "NetworkCheck"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Calling front on an empty list is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(r.Tagged('D').empty());
    EXPECT_EQ(r.Tagged('D').front() == "Error. Check internet connection!", c.logged);
    if (!c.logged) {
      EXPECT_EQ(r.Count("D Error. Check internet connection!"), 0u);
    }
    EXPECT_EQ(Key(r.LastDump(), "NetworkCheck.NetworkPopup.active"), c.popup);
  }
  zt::RunResult r = zt::RunScript("press NetworkOK\ndump\n", ft::Seeded(1, {"--network", "none"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines = r.Lines();
  // The text has to match the game's own log line letter for letter.
  auto ok = std::find(lines.begin(), lines.end(), "D NetworkCheckOK() callled at NetworkCheck");
  ASSERT_NE(ok, lines.end());
  // Searches from the OK line onward, so a quit logged before it would not count.
  EXPECT_NE(std::find(ok, lines.end(), "P quit"), lines.end()) << "OK must quit";
  EXPECT_TRUE(r.Dumps().empty()) << "lines after the quit are skipped";
}

TEST(NetworkCheck, ALossAfterStartIsNotNoticedTheNextStartChecksAgainInItsLanguage) {
  // The network goes away only after the start-up check has passed. Five frames later the popup is
  // still hidden, and it appears after the restart, which runs the check again.
  zt::RunResult r = zt::RunScript("set network none\nframes 5\ndump NetworkCheck.\nrestart\ndump\n",
                                  ft::Seeded(1, {"--device-language", "Korean"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(Key(dumps[0], "NetworkCheck.NetworkPopup.active"), false);
  EXPECT_EQ(Key(dumps[1], "NetworkCheck.NetworkPopup.active"), true);
  // The device language set at launch still holds after the restart, so the popup comes up in
  // Korean.
  EXPECT_EQ(Key(dumps[1], "Translation.txtNetworkTitle.text"), "인터넷 연결을 확인 하세요.");
  EXPECT_EQ(Key(dumps[1], "Translation.txtNetworkOK.text"), "확인");
}

struct PermissionRun {
  std::vector<std::string> args;
  std::string script;
  // How many request lines the whole run logs, and below it whether the notice shows at the end.
  size_t requests;
  bool notice;
};

TEST(PermissionCheck, TheStoragePermissionIsAskedUntilGrantedAndARefusalShowsTheNotice) {
  const std::string request = std::string("P permission-request ") + kWrite;
  const std::vector<PermissionRun> cases = {
      {{}, "", 0, false},                                            // a desktop grants everything
      {{"--platform", "android", "--grant", kWrite}, "", 0, false},  // granted already
      {{"--platform", "android"}, "answer grant\n", 1, false},
      {{"--platform", "android"}, "answer deny\n", 1, true},
      {{"--platform", "android"}, "", 1, false},  // still on screen, unanswered
  };
  for (const PermissionRun& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " " + c.script);
    // The answer comes before the dump, so the dump shows the state after the reply. With no
    // answer the request stays open and the notice stays hidden.
    zt::RunResult r = zt::RunScript(c.script + "dump PermissionCheck.\n", ft::Seeded(1, c.args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Count(request), c.requests);
    EXPECT_EQ(Key(r.LastDump(), "PermissionCheck.PopupPermission1.active"), c.notice);
  }
}

TEST(PermissionCheck, ARefusalIsAskedAgainOnTheNextStartAndAGrantIsKept) {
  const std::string request = std::string("P permission-request ") + kWrite;
  zt::TempHome home;
  // Four starts share one home. The first is refused and its notice closed, the second is granted,
  // the third finds the grant kept. Then the permission is taken away, so the fourth has to ask
  // again and is refused.
  zt::RunResult r = zt::RunScript(
      "answer deny\npress PermissionClose\ndump PermissionCheck.\n"
      "restart\nanswer grant\ndump PermissionCheck.\n"
      "restart\ndump PermissionCheck.\n"
      "set permission " +
          std::string(kWrite) + " denied\nrestart\nanswer deny\ndump PermissionCheck.\n",
      ft::At(home, {"--platform", "android"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_EQ(Key(dumps[0], "PermissionCheck.PopupPermission1.active"), false) << "closed by its button";
  EXPECT_EQ(Key(dumps[1], "PermissionCheck.PopupPermission1.active"), false);
  // This notice is left open, unlike the first one, which was closed before its dump.
  EXPECT_EQ(Key(dumps[3], "PermissionCheck.PopupPermission1.active"), true);
  EXPECT_EQ(r.Count(request), 3u) << "asked on the first, second and fourth start; the third had it";
}

TEST(PermissionCheck, AnAnswerWithNoRequestShowingStopsTheScript) {
  // A desktop never asks, so its first answer already has no request to meet. On android the first
  // answer settles the request made at start, and the second is the one that fails.
  for (const char* platform : {"desktop", "android"}) {
    zt::RunResult r =
        zt::RunScript(std::string(platform) == "android" ? "answer grant\nanswer deny\n" : "answer grant\n",
                      ft::Seeded(1, {"--platform", platform}));
    EXPECT_EQ(r.exitCode, 2) << platform;
    EXPECT_NE(r.err.find("no permission request is showing"), std::string::npos) << r.err;
  }
}

}  // namespace
