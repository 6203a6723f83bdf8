// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/IniFile.h"

#include "updater/IntegerText.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace updater {

namespace {

std::string trimmed(const std::string& text)
{
    // Blanks here are space, tab, carriage return and line feed; a text made only of blanks trims
    // to empty.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string upperCased(std::string text)
{
    // Casting to unsigned char before toupper keeps bytes above 127 from reaching it as negative
    // values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string unquoted(const std::string& text)
{
    // Quotes are stripped only when the same kind opens and closes, so "a' stays as it is, and so
    // does a single quote character.
    if (text.size() >= 2 &&
        ((text.front() == '"' && text.back() == '"') || (text.front() == '\'' && text.back() == '\'')))
        return text.substr(1, text.size() - 2);
    return text;
}

std::string keyOf(const std::string& section, const std::string& key)
{
    // Parsed names come from single lines and hold no line feed, so the joined key of one section
    // and key pair cannot equal that of another.
    return upperCased(section) + '\n' + upperCased(key);
}

} // namespace

IniFile IniFile::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return parse(content.str());
}

IniFile IniFile::parse(std::string_view content)
{
    IniFile ini;
    std::string section;
    // Skips a leading UTF-8 byte order mark so that it does not become part of the first name.
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    while (!content.empty()) {
        // With no line feed left, find returns npos and min makes the rest of the content the last
        // line.
        const auto end = std::min(content.find('\n'), content.size());
        const std::string text = trimmed(std::string(content.substr(0, end)));
        content.remove_prefix(std::min(end + 1, content.size()));
        if (text.empty() || text.front() == ';')
            continue;
        if (text.front() == '[') {
            const auto close = text.find(']');
            // A header without "]" takes everything after "[" as the section name.
            section = trimmed(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            continue;
        }
        const auto equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = keyOf(section, trimmed(text.substr(0, equals)));
        // The first occurrence of a key counts, as with the system's profile functions.
        ini.m_values.emplace(key, unquoted(trimmed(text.substr(equals + 1))));
    }
    return ini;
}

std::string IniFile::value(const std::string& section, const std::string& key, const std::string& fallback,
                           std::size_t maxLength) const
{
    const auto found = m_values.find(keyOf(section, key));
    const std::string& text = found == m_values.end() ? fallback : found->second;
    // maxLength cuts the fallback too: value("s", "k", "abcdef", 3) gives "abc" when the key is
    // missing.
    return text.substr(0, maxLength);
}

int IniFile::intValue(const std::string& section, const std::string& key, int fallback) const
{
    // A missing key reads as empty text, which parseIntText refuses, so fallback is returned.
    return parseIntText(value(section, key)).value_or(fallback);
}

} // namespace updater
