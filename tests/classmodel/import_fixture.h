// What the importer tests share: a fresh folder per test and hooks that write
// down what the window side would show.
#pragma once

#include "classmodel/integrator.h"
#include "classmodel/trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quill::testing {

struct import_record {
    std::vector<std::string> messages; // "path: message"
    std::vector<std::string> status;
    std::vector<std::string> documents;
    std::vector<std::string> trace;
    int progress_windows = 0;
    int progress_steps = 0;
    int steps_per_window = 0;
    int cancel_at_step = -1; // the progress window is cancelled before this step
};

class recording_progress : public import_progress {
public:
    explicit recording_progress(import_record& r) : r_(r) {}
    void step() override {
        if (r_.progress_steps == r_.cancel_at_step) throw import_aborted();
        ++r_.progress_steps;
    }

private:
    import_record& r_;
};

inline import_hooks recording_hooks(import_record& r) {
    import_hooks h;
    h.show_message = [&r](const std::string& m, const std::string& p) {
        r.messages.push_back(p + ": " + m);
    };
    h.show_status = [&r](const std::string& t) { r.status.push_back(t); };
    h.open_document = [&r](const std::string& p) { r.documents.push_back(p); };
    h.start_progress = [&r](const std::string& caption, int steps) {
        EXPECT_EQ(caption, "Reading files...");
        ++r.progress_windows;
        r.steps_per_window = steps;
        return std::make_unique<recording_progress>(r);
    };
    return h;
}

// A fresh folder, removed again after the test; the trace is recorded meanwhile.
class import_test : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quill-classmodel-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        set_trace_sink([this](std::string_view l) { record_.trace.emplace_back(l); });
    }
    void TearDown() override {
        set_trace_sink(nullptr);
        std::error_code e;
        std::filesystem::remove_all(dir_, e);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path p = dir_ / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    std::filesystem::path dir_;
    import_record record_;
};

} // namespace quill::testing
