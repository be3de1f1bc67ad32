#include "classmodel/jararchive.h"

#include "classmodel/model.h"

#include <zip.h>

namespace quill {

namespace {
std::string zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}
} // namespace

zip_archive::zip_archive(const std::string& path) : path_(path) {
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (archive_ == nullptr)
        throw model_error("Cannot open archive " + path + ": " + zip_error_text(code));
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    names_.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (name == nullptr) continue;
        index_.emplace(name, static_cast<std::size_t>(i));
        const std::string& n = names_.emplace_back(name);
        const std::size_t slash = n.rfind('/');
        const std::size_t cut = slash == std::string::npos ? 0 : slash + 1;
        if (cut < n.size()) folders_[n.substr(0, cut)].push_back(n.substr(cut));
    }
}

zip_archive::~zip_archive() {
    if (archive_ != nullptr) zip_discard(archive_);
}

std::vector<std::string> zip_archive::listing(const std::string& folder) const {
    const auto it = folders_.find(folder);
    return it == folders_.end() ? std::vector<std::string>{} : it->second;
}

std::string zip_archive::read(const std::string& name, std::size_t limit) const {
    const auto it = index_.find(name);
    if (it == index_.end())
        throw model_error("Cannot open " + path_ + "!/" + name + ": no such member");
    const std::string where = path_ + "!/" + name;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, it->second, 0, &st) != 0)
        throw model_error("Cannot read " + where + ": " + zip_strerror(archive_));
    const std::string too_large =
        "Cannot open " + where + ": the file is larger than " + std::to_string(limit >> 20) + " MB";
    if ((st.valid & ZIP_STAT_SIZE) != 0 && st.size > limit) throw model_error(too_large);
    zip_file_t* file = zip_fopen_index(archive_, it->second, 0);
    if (file == nullptr) throw model_error("Cannot read " + where + ": " + zip_strerror(archive_));
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            const std::string error = zip_file_strerror(file);
            zip_fclose(file);
            throw model_error("Cannot read " + where + ": " + error);
        }
        if (n == 0) break;
        // The stored size may lie: stop reading at the limit all the same.
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            zip_fclose(file);
            throw model_error(too_large);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    zip_fclose(file);
    return bytes;
}

} // namespace quill
