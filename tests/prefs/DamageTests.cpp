/*
 * Loads broken preference files into PreferenceStore and checks what it leaves in memory, in its
 * error log and on disk. The damage comes from a table of hand-made byte strings, from cutting or
 * flipping bytes in a file the store itself saved, and from paths that cannot be read as a regular
 * file. A test plants its bytes first and builds the store second, because the constructor does
 * the loading. Shared helpers then check that the bad file was moved to a numbered name and that a
 * later save reloads cleanly. Non-finite floats follow another rule: that one entry is dropped and
 * the file stays where it is.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "platform/prefs/PreferenceStore.h"

namespace zk {
namespace {

using test::ErrorLog;
using test::TempFolder;

constexpr const char* kHead = "# zorvik preferences v1\n";

// One row of the damage table. The bytes are a std::string rather than a C string so that they can
// hold NUL bytes, and the problem must match the text between the parentheses of the error line
// exactly, line number included.
struct DamagedCase {
  const char* name;
  std::string bytes;
  const char* problem;  // as it shows in the error line
};

const DamagedCase kDamaged[] = {
    {"Empty", "", "empty file"},
    {"OtherVersion", "# zorvik preferences v2\n# end 0 keys\n", "line 1: unknown header"},
    {"ForeignJson", "{\"volume\": 3}\n", "line 1: unknown header"},
    {"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n", 17), "line 1: unknown header"},
    {"WindowsLineEnds", "# zorvik preferences v1\r\n# end 0 keys\r\n", "line 1: unknown header"},
    {"NoFinalNewline", std::string(kHead) + "int \"a\" = 1\n# end 1 keys", "missing final newline, file cut short"},
    {"NoEndLine", std::string(kHead) + "int \"a\" = 1\n", "line 2: missing end line, file cut short"},
    {"EndCountTooLow", std::string(kHead) + "int \"a\" = 1\nint \"b\" = 2\n# end 1 keys\n",
     "line 4: key count does not match"},
    {"EndLineGarbled", std::string(kHead) + "# end one keys\n", "line 2: bad end line"},
    {"TextAfterEnd", std::string(kHead) + "# end 0 keys\nint \"a\" = 1\n", "line 3: text after the end line"},
    {"BadEscape", std::string(kHead) + "text \"a\" = \"x\\q\"\n# end 1 keys\n", "line 2: bad escape"},
    {"ShortHexEscape", std::string(kHead) + "text \"a\" = \"\\x4\"\n# end 1 keys\n", "line 2: bad escape"},
    {"BadEscapeInKey", std::string(kHead) + "int \"a\\z\" = 1\n# end 1 keys\n", "line 2: bad escape"},
    {"TrailingAfterText", std::string(kHead) + "text \"a\" = \"x\" junk\n# end 1 keys\n",
     "line 2: trailing text after the value"},
    {"TrailingAfterInt", std::string(kHead) + "int \"a\" = 5 \n# end 1 keys\n", "line 2: bad value"},
    {"IntTooBig", std::string(kHead) + "int \"a\" = 2147483648\n# end 1 keys\n", "line 2: number out of range"},
    {"IntTooSmall", std::string(kHead) + "int \"a\" = -2147483649\n# end 1 keys\n", "line 2: number out of range"},
    {"IntWithPlus", std::string(kHead) + "int \"a\" = +5\n# end 1 keys\n", "line 2: bad value"},
    {"FloatTooBig", std::string(kHead) + "float \"a\" = 1e39\n# end 1 keys\n", "line 2: number out of range"},
    {"FloatNotANumber", std::string(kHead) + "float \"a\" = loud\n# end 1 keys\n", "line 2: bad value"},
    {"MissingValue", std::string(kHead) + "int \"a\" = \n# end 1 keys\n", "line 2: missing value"},
    {"UnknownType", std::string(kHead) + "bool \"a\" = 1\n# end 1 keys\n", "line 2: unknown type"},
    {"UnquotedKey", std::string(kHead) + "int a = 1\n# end 1 keys\n", "line 2: expected a quote"},
    {"NoSpacesAroundEquals", std::string(kHead) + "int \"a\"=1\n# end 1 keys\n",
     "line 2: expected ' = ' after the key"},
    {"UnterminatedText", std::string(kHead) + "text \"a\" = \"open\n# end 1 keys\n", "line 2: unterminated quotes"},
    {"RawTabInText", std::string(kHead) + "text \"a\" = \"x\ty\"\n# end 1 keys\n",
     "line 2: raw control byte in quotes"},
    {"BlankLine", std::string(kHead) + "\n# end 0 keys\n", "line 2: unknown entry"},
    {"DuplicateKey", std::string(kHead) + "int \"a\" = 1\ntext \"a\" = \"x\"\n# end 2 keys\n", "line 3: duplicate key"},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamagedCase. Without it a failure would show the row as a raw byte dump.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

// Builds the whole expected line, so a change of wording in the store must be made here too. For
// file /t/prefs.txt, problem "empty file" and n = 1 it gives "Preference file /t/prefs.txt is
// damaged (empty file); kept as /t/prefs.txt.damaged-1; using defaults".
std::string DamagedLine(const std::filesystem::path& file, const std::string& problem, int n) {
  return "Preference file " + file.string() + " is damaged (" + problem + "); kept as " + file.string() + ".damaged-" +
         std::to_string(n) + "; using defaults";
}

// The store must come up empty, say so once, and keep the exact bytes aside.
void ExpectKeptAside(const PreferenceStore& store, const ErrorLog& log, const std::filesystem::path& file,
                     const std::string& bytes) {
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(log.lines.size(), 1u);
  // The damaged file has to be moved, not copied: its old path must be free afterwards.
  EXPECT_FALSE(std::filesystem::exists(file));
  // The suffix is fixed at 1, so a caller that loops must delete the kept file before its next
  // round.
  const auto aside = file.string() + ".damaged-1";
  ASSERT_TRUE(std::filesystem::exists(aside));
  EXPECT_EQ(test::ReadBytes(aside), bytes);
}

// After a bad load the next save must still produce a sound file.
void ExpectSaveRecovers(PreferenceStore& store, const std::filesystem::path& file) {
  store.SetString("after", "recovered");
  ASSERT_TRUE(store.Save());
  ErrorLog log;
  // A second store reads the value back from disk; asking the first one would only show what it
  // holds in memory.
  PreferenceStore again(file, log.Sink());
  EXPECT_EQ(again.GetString("after", ""), "recovered");
  EXPECT_TRUE(log.lines.empty());
}

class DamagedFileTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFileTest, IsKeptAsideAndReported) {
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  test::WriteBytes(file, GetParam().bytes);
  ErrorLog log;
  PreferenceStore store(file, log.Sink());
  ExpectKeptAside(store, log, file, GetParam().bytes);
  // The helper checks the count too, but a failure in there does not end this test. This assert
  // does, before lines[0] could be read from an empty list.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], DamagedLine(file, GetParam().problem, 1));
  ExpectSaveRecovers(store, file);
}

// gtest needs these names to be unique and made of letters, digits and underscores, which limits
// what a new row may be called.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, testing::ValuesIn(kDamaged),
                         [](const auto& param) { return std::string(param.param.name); });

// Numbers 1 and 3 are taken at the start. The first bad file must fill the gap at 2, and the
// second, with 1 to 3 now in use, must go to 4.
TEST(PrefsDamage, KeptAsideUnderFirstFreeNumberWithoutOverwriting) {
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  test::WriteBytes(tmp / "prefs.txt.damaged-1", "older one");
  test::WriteBytes(tmp / "prefs.txt.damaged-3", "oldest one");
  for (int expected : {2, 4}) {
    // The number is part of the content, so the check below can tell the two kept files apart.
    const std::string bytes = "junk " + std::to_string(expected) + "\n";
    test::WriteBytes(file, bytes);
    ErrorLog log;
    PreferenceStore store(file, log.Sink());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], DamagedLine(file, "line 1: unknown header", expected));
    EXPECT_EQ(test::ReadBytes(file.string() + ".damaged-" + std::to_string(expected)), bytes);
  }
  EXPECT_EQ(test::ReadBytes(tmp / "prefs.txt.damaged-1"), "older one");
  EXPECT_EQ(test::ReadBytes(tmp / "prefs.txt.damaged-3"), "oldest one");
}

// Saves one valid file with four entries covering the three types and returns its bytes. Callers
// use a fresh folder, so nothing is loaded before the values are set.
std::string SampleFile(const std::filesystem::path& file) {
  ErrorLog log;
  PreferenceStore store(file, log.Sink());
  store.SetInt("board.size", -12345);
  store.SetFloat("audio.volume", 0.75f);
  // Mixes a two-byte UTF-8 letter, quotes, a backslash, a newline, a tab and a control byte, so
  // that cuts and flips also land inside escaped text.
  store.SetString("player.name", "Zo\xc3\xab \"Z\" \\ \n\t\x01");
  store.SetString("", "empty key");
  EXPECT_TRUE(store.Save());
  return test::ReadBytes(file);
}

TEST(PrefsDamage, EveryTruncationIsCaughtAndTheNextSaveIsSound) {
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  const std::string full = SampleFile(file);
  ASSERT_GT(full.size(), 100u);
  // Runs from 0, the empty file, to one byte short of the end, where just the final newline is
  // missing. The full length is left out because that file is valid.
  for (size_t len = 0; len < full.size(); ++len) {
    SCOPED_TRACE("truncated to " + std::to_string(len) + " of " + std::to_string(full.size()));
    const std::string cut = full.substr(0, len);
    test::WriteBytes(file, cut);
    ErrorLog log;
    PreferenceStore store(file, log.Sink());
    ExpectKeptAside(store, log, file, cut);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(" is damaged ("), std::string::npos) << log.lines[0];
    ExpectSaveRecovers(store, file);
    // Frees number 1 again; otherwise the next round's file would be kept as number 2 and
    // ExpectKeptAside would fail.
    std::filesystem::remove(file.string() + ".damaged-1");
    // Asserts inside the helpers return from the helper alone, so the loop has to stop itself
    // after a failure.
    if (HasFailure()) break;
  }
}

TEST(PrefsDamage, FlippedBytesLoadAsDamagedOrAsAFullStore) {
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  const std::string good = SampleFile(file);
  // Must equal the number of Set calls in SampleFile.
  const size_t keys = 4;
  int damaged = 0;
  for (size_t pos = 0; pos < good.size(); ++pos) {
    // The masks change a low bit, a middle bit, the ASCII letter case bit, the high bit, and all
    // eight bits at once.
    for (unsigned mask : {0x01u, 0x04u, 0x20u, 0x80u, 0xffu}) {
      SCOPED_TRACE("byte " + std::to_string(pos) + " xor " + std::to_string(mask));
      std::string flipped = good;
      // For example '5' is 0x35, and with mask 0x01 it becomes 0x34, which is '4': a different
      // digit in a file that can still be valid.
      flipped[pos] = static_cast<char>(static_cast<unsigned char>(flipped[pos]) ^ mask);
      test::WriteBytes(file, flipped);
      ErrorLog log;
      PreferenceStore store(file, log.Sink());
      if (log.lines.empty()) {
        // A flip can land on a value and still be a valid file; then nothing may go missing.
        EXPECT_EQ(store.Entries().size(), keys);
        EXPECT_EQ(test::ReadBytes(file), flipped);
      } else {
        ++damaged;
        ExpectKeptAside(store, log, file, flipped);
        std::filesystem::remove(file.string() + ".damaged-1");
      }
      if (HasFailure()) return;
    }
  }
  // Proves that the damage branch ran; if every flip loaded quietly, the checks in that branch
  // would have tested nothing.
  EXPECT_GT(damaged, 0);
  ErrorLog log;
  // The last round turned the final newline 0x0a into 0xf5, and that file was moved aside and
  // deleted, so this store starts with no file at its path.
  PreferenceStore store(file, log.Sink());
  ExpectSaveRecovers(store, file);
}

TEST(PrefsUnreadable, DirectoryAtThePathGivesDefaults) {
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  std::filesystem::create_directory(file);
  // A file inside the folder shows that the folder is moved with its contents.
  test::WriteBytes(file / "inside.txt", "kept");
  ErrorLog log;
  PreferenceStore store(file, log.Sink());
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(store.GetInt("x", 4), 4);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Preference file " + file.string() + " is unreadable (not a regular file); kept as " +
                              file.string() + ".damaged-1; using defaults");
  EXPECT_EQ(test::ReadBytes(file.string() + ".damaged-1/inside.txt"), "kept");
  ExpectSaveRecovers(store, file);
}

TEST(PrefsUnreadable, NoReadPermissionGivesDefaults) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads mode 000 files anyway";
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  const std::string bytes = SampleFile(file);
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  ErrorLog log;
  PreferenceStore store(file, log.Sink());
  EXPECT_TRUE(store.Entries().empty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(file.string() + " is unreadable ("), std::string::npos);
  const auto aside = file.string() + ".damaged-1";
  // Renaming depends on rights to the folder, not to the file, so the kept file still has mode 000
  // and must be opened up before its bytes can be compared.
  ASSERT_EQ(::chmod(aside.c_str(), 0600), 0);
  EXPECT_EQ(test::ReadBytes(aside), bytes);
}

// Opening a FIFO for reading normally blocks until a writer appears, and here there is none. A
// store that opened it that way would hang the test instead of failing it.
TEST(PrefsUnreadable, FifoAtThePathDoesNotHang) {
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  ErrorLog log;
  PreferenceStore store(file, log.Sink());
  EXPECT_TRUE(store.Entries().empty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("is unreadable (not a regular file)"), std::string::npos);
}

TEST(PrefsUnreadable, FileInPlaceOfTheFolderGivesDefaultsAndSaveFails) {
  TempFolder tmp;
  test::WriteBytes(tmp / "zorvik", "a file, not a folder");
  const auto file = tmp / "zorvik" / "prefs.txt";
  ErrorLog log;
  PreferenceStore store(file, log.Sink());
  EXPECT_TRUE(store.Entries().empty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(file.string() + " is unreadable (Not a directory)"), std::string::npos) << log.lines[0];
  // Loading has already logged one line, so the failed save must add exactly one more.
  store.SetInt("x", 1);
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[1].find("Could not save preference file " + file.string()), std::string::npos);
  EXPECT_EQ(test::ReadBytes(tmp / "zorvik"), "a file, not a folder");
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

TEST(PrefsDamage, AFloatThatIsNotFiniteIsDamageOfThatEntryAlone) {
  for (const char* stored : {"nan", "-nan", "inf", "-inf", "infinity", "NaN", "nan(123)"}) {
    SCOPED_TRACE(stored);
    TempFolder tmp;
    const auto file = tmp / "prefs.txt";
    const std::string bytes = std::string(kHead) + "int \"sound\" = 0\nfloat \"vol\\n\" = " + stored +
                              "\nfloat \"zoom\" = 2.5\n# end 3 keys\n";
    test::WriteBytes(file, bytes);
    ErrorLog log;
    PreferenceStore store(file, log.Sink());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Preference file " + file.string() +
                                " is damaged at line 3: \"vol\\n\" is not a finite number; using its default");
    EXPECT_FALSE(store.HasKey("vol\n"));
    EXPECT_EQ(store.GetFloat("vol\n", 0.5f), 0.5f);
    // The stored 0 differs from the fallback 1, so a dropped entry could not pass for a loaded
    // one.
    EXPECT_EQ(store.GetInt("sound", 1), 0);
    EXPECT_EQ(store.GetFloat("zoom", 1), 2.5f);
    EXPECT_EQ(test::ReadBytes(file), bytes) << "the file was moved or changed on load";
    // Saving writes the two surviving entries, so the reload no longer meets the bad one and logs
    // nothing.
    ASSERT_TRUE(store.Save());
    ErrorLog reloadLog;
    PreferenceStore reloaded(file, reloadLog.Sink());
    EXPECT_TRUE(reloadLog.lines.empty());
    EXPECT_TRUE(test::SameEntries(reloaded.Entries(), store.Entries()));
  }
}

}  // namespace
}  // namespace zk
