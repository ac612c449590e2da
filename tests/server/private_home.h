#pragma once
// Test helpers for code that keeps per-user files: every per-user folder points
// into a fresh temporary folder for the life of a test, so tests never touch
// the real user's files, and the environment is put back afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets (or, given nullopt, removes) one environment variable until destroyed.
class scoped_env {
 public:
  scoped_env(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* was = getenv(name)) before_ = was;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~scoped_env() {
    if (before_)
      setenv(name_, before_->c_str(), 1);
    else
      unsetenv(name_);
  }
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// No session bus while it lives (when `active`), as on a headless machine: the
// credential store cannot answer.
class no_bus {
 public:
  explicit no_bus(bool active = true) {
    if (active) env_.emplace("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  }

 private:
  std::optional<scoped_env> env_;
};

// The keyring tests need the private bus and keyring of scripts/with-keyring.
inline bool keyringReady() {
  const char* bus = getenv("DBUS_SESSION_BUS_ADDRESS");
  return bus != nullptr && *bus != '\0';
}
#define ASSERT_KEYRING() ASSERT_TRUE(keyringReady()) << "run the tests under scripts/with-keyring"

// What a shell command prints, through an independent client such as secret-tool.
inline std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// What an independent Secret Service client finds under the id that a
// "keyring:" value names; empty when nothing.
inline std::string keyringLookup(const std::string& stored) {
  return run("secret-tool lookup id " + stored.substr(std::string("keyring:").size()));
}

inline void keyringClear(const std::string& stored) {
  run("secret-tool clear id " + stored.substr(std::string("keyring:").size()));
}

inline std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void spit(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

inline unsigned mode(const std::filesystem::path& p) {
  return static_cast<unsigned>(std::filesystem::status(p).permissions() & std::filesystem::perms::mask);
}

class private_home : public ::testing::Test {
 protected:
  std::filesystem::path root;

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "sarvel-home-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    for (auto [name, sub] : {std::pair{"APPDATA", "appdata"}, {"XDG_CONFIG_HOME", "config"},
                             {"XDG_DATA_HOME", "data"}, {"HOME", "home"}})
      env_.emplace_back(std::make_unique<scoped_env>(name, (root / sub).string()));
  }

  void TearDown() override {
    env_.clear();
    std::filesystem::remove_all(root);
  }

  // Every file below the temporary home that contains `needle`.
  std::vector<std::filesystem::path> filesHolding(const std::string& needle) const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.is_regular_file() && slurp(entry.path()).find(needle) != std::string::npos)
        found.push_back(entry.path());
    return found;
  }

 private:
  std::vector<std::unique_ptr<scoped_env>> env_;
};
