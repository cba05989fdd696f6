/*
 * Checks how the text of VERDANO.INI becomes drives, ports, encodings, a password key and a PDF
 * font. Most tests hand text and a start directory straight to ParsePlatformSettings; two go
 * through LoadPlatformSettings and a temporary directory instead. A result carries either settings
 * or an error text, so a test that reads the settings first asserts that they are there. Error
 * texts are compared whole, so a reworded message in the parser needs the same change here.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace vd {
namespace {

TEST(PlatformSettings, DefaultsWithoutAFile) {
  vd::testing::TempDir tmp;
  const SettingsResult r = LoadPlatformSettings(tmp.path());
  ASSERT_TRUE(r.settings) << r.error;
  EXPECT_EQ(r.settings->passwordKey, "KTR");
  // With no C: entry, the directory passed in becomes the root of C:.
  EXPECT_EQ(r.settings->drives.HostRoot('C'), tmp.path());
  // No drive outside the office.
  EXPECT_EQ(r.settings->drives.Roots().size(), 1u);
  // Port 1 alone has a default target, the plain lp command. LPT1 and LPT2 are ports 1 and 2, COM1
  // and COM2 are ports 4 and 5, as GoodFile shows.
  EXPECT_EQ(r.settings->devices.Target(1), DeviceTarget::Spooler({"lp"}));
  for (int port = 2; port <= 5; ++port)
    EXPECT_EQ(r.settings->devices.Target(port).kind, DeviceTarget::Kind::kNone);
}

TEST(PlatformSettings, GoodFile) {
  // Mixes what the parser must put up with: comments, empty lines, names in either case, blanks
  // around names and values, and a closing 0x1A, the DOS end-of-file mark. That byte must pass,
  // while the 0x01 in MalformedEntriesNameTheirLine is refused as a control character.
  const std::string text =
      "; Verdano platform settings\r\n"
      "\r\n"
      "A: = /media/floppy\r\n"
      "b:=/media/second/\r\n"
      "Z: =\r\n"
      "  c:   =   /srv/verdano  \r\n"
      "LPT1 = | lp -d \"office printer\" -o raw\r\n"
      "lpt2 = /dev/usb/lp0\r\n"
      "COM1 = /dev/ttyS0\r\n"
      "COM2 = /home/user/serial out.txt\r\n"
      "PasswordKey = K T!\r\n"
      "pdf.font = /opt/fonts/Mono.ttf\r\n"
      "\x1A";
  const SettingsResult r = ParsePlatformSettings(text, "/start");
  ASSERT_TRUE(r.settings) << r.error;
  const PlatformSettings& s = *r.settings;
  // The empty Z: entry leaves no drive behind, B: loses its trailing slash, and the given C:
  // replaces "/start".
  EXPECT_EQ(s.drives.Roots(),
            (std::map<char, std::string>{
                {'A', "/media/floppy"}, {'B', "/media/second"}, {'C', "/srv/verdano"}}));
  // The command is split into arguments at blanks. Double quotes hold "office printer" together as
  // one argument and are themselves dropped.
  EXPECT_EQ(s.devices.Target(1),
            DeviceTarget::Spooler({"lp", "-d", "office printer", "-o", "raw"}));
  EXPECT_EQ(s.devices.Target(2), DeviceTarget::Path("/dev/usb/lp0"));
  EXPECT_EQ(s.devices.Target(3).kind, DeviceTarget::Kind::kNone);
  EXPECT_EQ(s.devices.Target(4), DeviceTarget::Path("/dev/ttyS0"));
  // A device path is not split as a command is: its inner blank stays without quotes.
  EXPECT_EQ(s.devices.Target(5), DeviceTarget::Path("/home/user/serial out.txt"));
  EXPECT_EQ(s.passwordKey, "K T!");
  EXPECT_EQ(s.pdfFont, "/opt/fonts/Mono.ttf");

  // An empty value takes a port off.
  const SettingsResult off = ParsePlatformSettings("LPT1=\n", "/start");
  ASSERT_TRUE(off.settings);
  EXPECT_EQ(off.settings->devices.Target(1).kind, DeviceTarget::Kind::kNone);
}

// CR LF, CR alone and LF alone: the same entries, and a fault on the same line.
TEST(PlatformSettings, EveryLineEndReadsAlike) {
  for (const char* end : {"\r\n", "\r", "\n"}) {
    // PrintToString shows the line end as a visible escape, so a failure tells which of the three
    // was in use.
    SCOPED_TRACE(::testing::PrintToString(std::string(end)));
    const std::string e = end;
    const SettingsResult r =
        ParsePlatformSettings("; the office" + e + "PasswordKey = ABC" + e + e + "D: = /srv" + e,
                              "/start");
    ASSERT_TRUE(r.settings) << r.error;
    EXPECT_EQ(r.settings->passwordKey, "ABC");
    EXPECT_EQ(r.settings->drives.HostRoot('D'), "/srv");
    const SettingsResult bad = ParsePlatformSettings("; x" + e + e + "PRINTER = y" + e, "/start");
    EXPECT_EQ(bad.error, "VERDANO.INI line 3: unknown entry \"PRINTER\"");
  }
}

TEST(PlatformSettings, MalformedEntriesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each case breaks one rule, and the message must carry the right line. Names are compared
  // without regard to case, so lpt2 repeats LPT2 and the error cites both lines. The nine-letter
  // password key is one over the limit of eight.
  const Case cases[] = {
      {"; ok\nPRINTER = /dev/lp0\n", "VERDANO.INI line 2: unknown entry \"PRINTER\""},
      {"1: = /tmp\n", "VERDANO.INI line 1: bad drive letter \"1:\""},
      {"\n\nA: /tmp\n", "VERDANO.INI line 3: missing '=' in \"A: /tmp\""},
      {"[drives]\n", "VERDANO.INI line 1: missing '=' in \"[drives]\""},
      {"= x\n", "VERDANO.INI line 1: missing name before '='"},
      {"A: = media\n", "VERDANO.INI line 1: drive A: needs an absolute host directory"},
      {"C: =\n", "VERDANO.INI line 1: drive C: cannot be removed"},
      {"PasswordKey =\n", "VERDANO.INI line 1: PasswordKey must not be empty"},
      {"PasswordKey = ABCDEFGHI\n", "VERDANO.INI line 1: PasswordKey must be at most 8 characters"},
      {"PasswordKey = K\xC4R\n", "VERDANO.INI line 1: PasswordKey must be printable characters"},
      {"COM1 = ttyS0\n",
       "VERDANO.INI line 1: COM1 needs a device path starting with '/' or '|' and a command"},
      {"LPT1 = |\n", "VERDANO.INI line 1: LPT1 spooler command is missing after '|'"},
      {"LPT1 = | lp -d \"office\n",
       "VERDANO.INI line 1: LPT1 spooler command has an unterminated quote"},
      {"LPT2 = /dev/lp0\r\nlpt2 = /dev/lp1\r\n",
       "VERDANO.INI line 2: LPT2 is given twice (first on line 1)"},
      {"A: = /tmp\x01x\n", "VERDANO.INI line 1: control character in the line"},
      {"DISK.Encoding = latin1\n", "VERDANO.INI line 1: DISK.ENCODING must be CP437 or UTF-8"},
      {"PRN.Encoding = CP437\n", "VERDANO.INI line 1: unknown entry \"PRN.ENCODING\""},
      {"PDF.Font = DejaVuSansMono.ttf\n",
       "VERDANO.INI line 1: PDF.Font needs an absolute path of a TrueType font file"},
      {"com1.encoding = cp437\nCOM1.Encoding = UTF-8\n",
       "VERDANO.INI line 2: COM1.ENCODING is given twice (first on line 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SettingsResult r = ParsePlatformSettings(c.text, "/start");
    // One bad entry leaves no settings at all, even when the lines before it are good.
    EXPECT_FALSE(r.settings);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(PlatformSettings, EncodingOfEachOutput) {
  // Defaults: UTF-8 for the disk file and spooler commands, CP437 for devices.
  const SettingsResult defaults = ParsePlatformSettings("LPT2 = /dev/usb/lp0\n", "/start");
  ASSERT_TRUE(defaults.settings) << defaults.error;
  const DeviceMap& d = defaults.settings->devices;
  // LPT1 has no entry here but still goes to the default lp command, hence UTF-8. Port 4 has no
  // target, yet reports the CP437 of a device.
  EXPECT_EQ(d.Encoding(1), TextEncoding::kUtf8);
  EXPECT_EQ(d.Encoding(2), TextEncoding::kCp437);
  EXPECT_EQ(d.Encoding(4), TextEncoding::kCp437);
  EXPECT_EQ(d.Encoding(kDiskOutput), TextEncoding::kUtf8);

  // Given before or after the port itself, in any case.
  const SettingsResult set = ParsePlatformSettings(
      "lpt1.encoding = cp437\nDISK.Encoding = CP437\nCOM1.Encoding = utf-8\n"
      "COM1 = /dev/ttyS0\nLPT2.Encoding = UTF8\n",
      "/start");
  ASSERT_TRUE(set.settings) << set.error;
  const DeviceMap& m = set.settings->devices;
  // An encoding that is given wins over the default for the kind of target: port 1 is still a
  // spooler command, and port 4 a device.
  EXPECT_EQ(m.Encoding(1), TextEncoding::kCp437);
  EXPECT_EQ(m.Encoding(2), TextEncoding::kUtf8);
  EXPECT_EQ(m.Encoding(4), TextEncoding::kUtf8);
  EXPECT_EQ(m.Encoding(kDiskOutput), TextEncoding::kCp437);
}

TEST(PlatformSettings, LoadsTheFileInAnyCase) {
  vd::testing::TempDir tmp;
  // The name on disk is lower case, while the error below still calls the file VERDANO.INI.
  tmp.Write("verdano.ini", "PasswordKey = ABC\n");
  SettingsResult r = LoadPlatformSettings(tmp.path());
  ASSERT_TRUE(r.settings) << r.error;
  EXPECT_EQ(r.settings->passwordKey, "ABC");

  tmp.Write("verdano.ini", "PasswordKey = ABC\nnonsense\n");
  r = LoadPlatformSettings(tmp.path());
  EXPECT_EQ(r.error, "VERDANO.INI line 2: missing '=' in \"nonsense\"");
}

}  // namespace
}  // namespace vd
