// Checks of written Office files with the real clients: libxml2 reads every
// XML part strictly (namespaces included), LibreOffice (headless, with a
// profile of its own) turns a file into a PDF, and pdftotext reads it back.
#pragma once

#include "office/package.h"
#include "office/visio.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quill::fixtures {

// A folder of its own, removed with everything in it.
struct temp_folder {
    std::filesystem::path path;
    temp_folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quill-office-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~temp_folder() {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;
};

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs a program with its arguments (no shell); its exit status, with what it
// printed in `out`.
inline int run_program(const std::vector<std::string>& args, std::string* out = nullptr) {
    int pipe_fd[2];
    if (::pipe(pipe_fd) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fd[1], 1);
        ::dup2(pipe_fd[1], 2);
        ::close(pipe_fd[0]);
        ::close(pipe_fd[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_fd[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fd[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out != nullptr) *out = std::move(text);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `body` in a child process, as an unprivileged user when `unprivileged`
// (so that folder permissions hold even when the tests run as root); its
// exit code.
inline int in_child(bool unprivileged, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (unprivileged && ::geteuid() == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

inline bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    for (std::string_view rest = path != nullptr ? path : ""; !rest.empty();) {
        const std::string_view dir = rest.substr(0, rest.find(':'));
        rest.remove_prefix(std::min(rest.size(), dir.size() + 1));
        if (::access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// The texts LibreOffice shows of Office files (one conversion run for all),
// as pdftotext reads each PDF in drawing order; nothing, with `error` set,
// when a step fails. With `png_folder`, the first page of each is also drawn
// there as NAME.png.
inline std::optional<std::vector<std::string>>
rendered_texts(const std::vector<std::filesystem::path>& files, std::string& error,
               const std::filesystem::path& png_folder = {}) {
    for (const char* program : {"soffice", "pdftotext", "pdftoppm"})
        if (!on_path(program)) {
            error = std::string(program) +
                    " is missing: run scripts/deps.sh to install LibreOffice "
                    "and poppler-utils";
            return std::nullopt;
        }
    static temp_folder profile;
    temp_folder out;
    std::vector<std::string> args{
        "soffice",      "-env:UserInstallation=file://" + profile.path.string(),
        "--headless",   "--norestore",
        "--convert-to", "pdf",
        "--outdir",     out.path.string()};
    for (const auto& f : files)
        args.push_back(f.string());
    std::string log;
    const int status = run_program(args, &log);
    std::vector<std::string> texts;
    for (const auto& f : files) {
        const std::filesystem::path pdf = out.path / (f.stem().string() + ".pdf");
        if (status != 0 || !std::filesystem::exists(pdf)) {
            error = "LibreOffice could not convert " + f.string() + ": " + log;
            return std::nullopt;
        }
        if (!png_folder.empty())
            run_program({"pdftoppm", "-png", "-r", "60", "-singlefile", "-f", "1", "-l", "1",
                         pdf.string(), (png_folder / f.stem()).string()});
        std::string text;
        if (run_program({"pdftotext", "-raw", pdf.string(), "-"}, &text) != 0) {
            error = "pdftotext could not read " + pdf.string();
            return std::nullopt;
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// Text without any white space, for finding a shape's text in a rendering
// that breaks lines its own way.
inline std::string squeezed(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ') out += c;
    return out;
}

// Opens Visio drawings with LibreOffice (one run for all): each PDF holds the
// texts of every shape on the drawing's page, in the order they are drawn,
// the template's header among them (LibreOffice prints the page only, so
// shapes beyond its edges are not looked for). With `png_folder`, the first
// pages are kept there as pictures.
inline void expect_drawings_render(const std::vector<std::filesystem::path>& files,
                                   const std::filesystem::path& png_folder = {}) {
    std::string error;
    const auto texts = rendered_texts(files, error, png_folder);
    ASSERT_TRUE(texts) << error;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string seen = squeezed((*texts)[i]);
        const auto drawing = office::visio_drawing::read_file(files[i].string());
        const double width = drawing.page_width(), height = drawing.page_height();
        std::size_t from = 0;
        int looked_for = 0;
        for (const auto& shape : drawing.shapes()) {
            const std::string wanted = squeezed(shape.text);
            const auto& b = shape.bounds;
            if (wanted.empty() || b.left < -1e-6 || b.bottom < -1e-6 || b.right > width + 1e-6 ||
                b.top > height + 1e-6)
                continue;
            ++looked_for;
            const std::size_t at = seen.find(wanted, from);
            EXPECT_NE(at, std::string::npos) << files[i] << " does not show " << shape.text;
            if (at != std::string::npos) from = at;
        }
        EXPECT_GT(looked_for, 0) << files[i];
    }
}

// Every XML part of a package read by libxml2 without an error or a namespace
// error; the first bad part's name otherwise.
inline std::string first_bad_xml_part(const office::package& pkg) {
    for (const std::string& name : pkg.part_names()) {
        if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
        const std::string& bytes = pkg.part(name);
        xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
        xmlDocPtr doc =
            xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        const bool good = doc != nullptr && ctxt->wellFormed && ctxt->nsWellFormed;
        if (doc != nullptr) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        if (!good) return name;
    }
    return {};
}

} // namespace quill::fixtures
