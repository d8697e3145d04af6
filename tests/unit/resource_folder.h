// A test that may point VANTOR_RESOURCES at a folder of its own, where it
// writes resource files; the environment is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

class ResourceFolder : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("VANTOR_RESOURCES")) saved_ = old;
    char pattern[] = "/tmp/vantor-resources-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir_ = pattern;
  }
  void TearDown() override {
    if (saved_) setenv("VANTOR_RESOURCES", saved_->c_str(), 1);
    else unsetenv("VANTOR_RESOURCES");
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  void useFolder() const { setenv("VANTOR_RESOURCES", dir_.c_str(), 1); }
  static void useBuiltIn() { unsetenv("VANTOR_RESOURCES"); }
  std::string dir_;
  std::optional<std::string> saved_;
};
