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
  EXPECT_EQ(r.settings->drives.HostRoot('C'), tmp.path());
  EXPECT_EQ(r.settings->drives.HostRoot('Z'), "/");
  EXPECT_FALSE(r.settings->drives.HostRoot('A'));
  EXPECT_EQ(r.settings->devices.Target(1), DeviceTarget::Spooler({"lp"}));
  for (int port = 2; port <= 5; ++port)
    EXPECT_EQ(r.settings->devices.Target(port).kind, DeviceTarget::Kind::kNone);
}

TEST(PlatformSettings, GoodFile) {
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
      "\x1A";
  const SettingsResult r = ParsePlatformSettings(text, "/start");
  ASSERT_TRUE(r.settings) << r.error;
  const PlatformSettings& s = *r.settings;
  EXPECT_EQ(s.drives.Roots(),
            (std::map<char, std::string>{
                {'A', "/media/floppy"}, {'B', "/media/second"}, {'C', "/srv/verdano"}}));
  EXPECT_EQ(s.devices.Target(1),
            DeviceTarget::Spooler({"lp", "-d", "office printer", "-o", "raw"}));
  EXPECT_EQ(s.devices.Target(2), DeviceTarget::Path("/dev/usb/lp0"));
  EXPECT_EQ(s.devices.Target(3).kind, DeviceTarget::Kind::kNone);
  EXPECT_EQ(s.devices.Target(4), DeviceTarget::Path("/dev/ttyS0"));
  EXPECT_EQ(s.devices.Target(5), DeviceTarget::Path("/home/user/serial out.txt"));
  EXPECT_EQ(s.passwordKey, "K T!");

  // An empty value takes a port off.
  const SettingsResult off = ParsePlatformSettings("LPT1=\n", "/start");
  ASSERT_TRUE(off.settings);
  EXPECT_EQ(off.settings->devices.Target(1).kind, DeviceTarget::Kind::kNone);
}

TEST(PlatformSettings, MalformedEntriesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SettingsResult r = ParsePlatformSettings(c.text, "/start");
    EXPECT_FALSE(r.settings);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(PlatformSettings, LoadsTheFileInAnyCase) {
  vd::testing::TempDir tmp;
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
