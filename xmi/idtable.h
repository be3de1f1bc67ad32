// The element identifiers of an XMI text: a number per key, in the order keys
// are first asked for, and one identifier per model element. Where two
// elements have the same key (overloaded operations, their parameters, two
// classifiers of one name), the first keeps the plain identifier and each
// later one gets the suffix "_2", "_3", ... in the order they are first asked
// for, so that every identifier is defined once and the same model gives the
// same identifiers every time.
#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "classmodel/model.h"

namespace quill {

class xmi_id_table {
public:
    explicit xmi_id_table(std::string prefix) : prefix_(std::move(prefix)) {}

    // The number of a key; a new key gets the next one.
    int number(const std::string& key);
    bool known(const std::string& key) const { return numbers_.count(key) != 0; }
    // prefix + number of the key.
    std::string id(const std::string& key) { return prefix_ + std::to_string(number(key)); }
    // The identifier of an element whose key is `key`.
    std::string id(const TModelEntity& entity, const std::string& key);
    void clear();

private:
    std::string prefix_;
    std::map<std::string, int> numbers_;
    std::unordered_map<std::string, int> holders_; // elements per key so far
    std::unordered_map<const TModelEntity*, std::string> ids_;
};

} // namespace quill
