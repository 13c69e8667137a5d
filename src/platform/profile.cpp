// The profile-file reader and writer.
#include "platform/profile.h"

#include "platform/file_system.h"

#include <strings.h>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace zr {
namespace {

// Lines are looked at through views: a lookup walks the lines of a
// section without copying any of them.
std::string_view trim(std::string_view text) {
    // A view into the caller's text: trimming copies nothing, and a line of only spaces gives an
    // empty view.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

bool equalNoCase(std::string_view a, const char* b) {
    // The length test comes first, so strncasecmp compares exactly a.size() characters and never
    // reads past b; the view need not end in a null.
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// The section name of a "[name]" line, or false.
bool sectionName(std::string_view line, std::string_view* name) {
    const std::string_view trimmed = trim(line);
    // A lone "[" is refused, and text after the first "]" is ignored: "[ Video ] ; note" names
    // Video, and "[]" names an empty section.
    if (trimmed.size() < 2 || trimmed.front() != '[') return false;
    const size_t close = trimmed.find(']');
    if (close == std::string_view::npos) return false;
    *name = trim(trimmed.substr(1, close - 1));
    return true;
}

bool keyValue(std::string_view line, std::string_view* key, std::string_view* value) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view trimmedStart = trim(line.substr(0, equals));
    // The key is everything before the first "=", so a value may itself hold "="; a key starting
    // with ";" makes the line a comment, and a line with no key is not a key line.
    if (trimmedStart.empty() || trimmedStart[0] == ';') return false;
    *key = trimmedStart;
    *value = trim(line.substr(equals + 1));
    return true;
}

}  // namespace

int32_t parseProfileInt(const std::string& text) {
    // Reads an optional sign and the digits that follow leading spaces, stopping at the first
    // other character: " -12x" gives -12, and "", "+" or "abc" give 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;  // wraps like the 32-bit original on overflow
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

bool Profile::load(const std::string& path) {
    // Cleared before opening, so a file that cannot be opened leaves an empty profile along with
    // the false.
    lines_.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::stringstream buffer;
    buffer << file.rdbuf();
    loadText(buffer.str());
    return true;
}

void Profile::loadText(const std::string& text) {
    lines_.clear();
    std::string line;
    std::istringstream stream(text);
    while (std::getline(stream, line)) {
        // Every carriage return before the line end goes, not only the
        // one of a Windows line end: the text written back then reads the
        // same again.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
    }
}

int Profile::findSection(const char* section) const {
    std::string_view name;
    for (size_t i = 0; i < lines_.size(); ++i) {
        // The first matching header wins; keys under a later header of the same name are never
        // found.
        if (sectionName(lines_[i], &name) && equalNoCase(name, section)) return static_cast<int>(i);
    }
    return -1;
}

int Profile::findKey(const char* section, const char* key) const {
    const int start = findSection(section);
    if (start < 0) return -1;
    std::string_view name;
    std::string_view value;
    for (size_t i = static_cast<size_t>(start) + 1; i < lines_.size(); ++i) {
        // The search ends at the next header, so a key is looked for only in its own section, and
        // of duplicate keys the first is read.
        if (sectionName(lines_[i], &name)) break;
        if (keyValue(lines_[i], &name, &value) && equalNoCase(name, key)) return static_cast<int>(i);
    }
    return -1;
}

bool Profile::has(const char* section, const char* key) const { return findKey(section, key) >= 0; }

std::string Profile::getString(const char* section, const char* key, const char* defaultValue) const {
    const int line = findKey(section, key);
    std::string_view value = defaultValue ? defaultValue : "";
    std::string_view name;
    if (line >= 0) {
        keyValue(lines_[line], &name, &value);
        // Quotes are stripped only when both ends carry the same one: "'a b'" gives a b, while
        // "\"a'" stays as written. The result is then cut to kProfileStringMax characters.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
    }
    return std::string(value.substr(0, kProfileStringMax));
}

int32_t Profile::getInt(const char* section, const char* key, int32_t defaultValue) const {
    // A key present with an empty value parses to 0, not to the default.
    if (!has(section, key)) return defaultValue;
    return parseProfileInt(getString(section, key, ""));
}

void Profile::set(const char* section, const char* key, const std::string& value) {
    // The whole line is rewritten as key=value, with the key spelled as the caller gives it; the
    // old line's spacing and quotes are not kept.
    std::string line(key);
    line.append(1, '=').append(value);
    const int existing = findKey(section, key);
    if (existing >= 0) {
        lines_[existing] = line;
        return;
    }
    int start = findSection(section);
    if (start < 0) {
        // A new section goes at the end, after a blank line unless the text already ends in one.
        if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
        std::string header(1, '[');  // built by appending: GCC 12 misreports "[" + string
        header.append(section).append(1, ']');
        lines_.push_back(header);
        lines_.push_back(line);
        return;
    }
    // After the section's last key (before blank lines that end it).
    size_t insert = static_cast<size_t>(start) + 1;
    std::string_view name;
    // insert follows the last non-blank line before the next header: with "[A]", "a=1", "", "[B]"
    // the new key goes after "a=1", leaving the blank line before "[B]".
    for (size_t i = insert; i < lines_.size(); ++i) {
        if (sectionName(lines_[i], &name)) break;
        if (!trim(lines_[i]).empty()) insert = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), line);
}

std::string Profile::text() const {
    // Every line, the last one too, ends in a newline; loadText drops that final one again, so a
    // save and a load keep the same line list.
    std::string out;
    for (const std::string& line : lines_) {
        out += line;
        out += '\n';
    }
    return out;
}

bool Profile::save(const std::string& path) const {
    return fs::replaceFile(path, text());
}

bool writeProfileString(const std::string& path, const char* section, const char* key, const std::string& value) {
    Profile profile;
    // A missing or unreadable file is no error here: the profile starts empty, and the save writes
    // a file holding only this section and key.
    profile.load(path);
    profile.set(section, key, value);
    return profile.save(path);
}

}  // namespace zr
