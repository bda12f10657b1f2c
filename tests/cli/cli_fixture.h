// CliFixture: runs tekamora-cli commands in-process, with files in a fresh temporary directory.
#pragma once

#include "cli/cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// The lines of a command's output split at its tabs.
inline std::vector<std::vector<std::string>> tabLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

class CliFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("tekamora_cli_" + std::to_string(::getpid()) + "_" + test->test_suite_name() +
                 "_" + test->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Writes `text` as the file `name` of the directory; returns its path.
    std::string writeFile(const std::string& name, const std::string& text) {
        const std::filesystem::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Runs one command line; its output and messages are in m_out and m_err.
    int run(const std::vector<std::string>& args) {
        m_out.str("");
        m_err.str("");
        return tek::cli::run(args, m_out, m_err);
    }

    std::filesystem::path m_dir;
    std::ostringstream m_out;
    std::ostringstream m_err;
};
