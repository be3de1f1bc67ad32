/*
 * Maps each shape kind to its default keyword, the layout's caption for it, and fills a whole
 * keyword table from those.
 */
#include "export/keywords.h"

#include "layout/xmls2script.h"

namespace quill {

static_assert(keyword_count == shape_kind_count);

std::string_view default_keyword(int kind) {
    return kind >= 0 && kind < keyword_count ? shape_captions[kind] : std::string_view();
}

keyword_table default_keyword_table() {
    keyword_table table;
    for (int k = 0; k < keyword_count; ++k)
        table[k] = default_keyword(k);
    return table;
}

} // namespace quill
