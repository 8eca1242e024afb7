// The manual page keeps up with the options: every option the player's help
// and the README name is in it.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "shell/CommandLine.h"

namespace {

std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(ZAR_SOURCE_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// "--dump-state" as roff writes it: every hyphen escaped.
std::string Roff(const std::string& option) {
  std::string escaped;
  for (const char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  return escaped;
}

TEST(ManualPage, NamesEveryOptionOfTheHelpAndTheReadme) {
  const std::string page = ReadSource("dist/zarplayer.6");
  ASSERT_FALSE(page.empty());
  std::set<std::string> options;
  const std::regex option(R"(--[a-z][a-z-]*)");
  const std::string help = CommandLineHelp();
  for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) options.insert(it->str());
  // The README's table of the player's options: rows that start with an option.
  std::istringstream readme(ReadSource("README.md"));
  for (std::string line; std::getline(readme, line);)
    if (line.starts_with("| `--"))
      for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it) options.insert(it->str());
  EXPECT_GT(options.size(), 15u);
  for (const std::string& name : options) EXPECT_NE(page.find(Roff(name)), std::string::npos) << name;
}

}  // namespace
