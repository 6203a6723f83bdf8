// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/UpdaterCommandLine.h"

namespace updater {

namespace {

bool isBlank(char character)
{
    // Only space and tab separate; other whitespace belongs to the parameter.
    return character == ' ' || character == '\t';
}

} // namespace

// A quote toggles grouping and also starts a parameter, so "" yields an empty one; an unclosed
// quote runs to the end. Example: a "b c" "" gives a, b c and an empty parameter.
std::vector<std::string> UpdaterCommandLine::split(std::string_view commandLine)
{
    std::vector<std::string> parameters;
    std::string current;
    bool inParameter = false;
    bool quoted = false;
    for (const char character : commandLine) {
        if (character == '"') {
            quoted = !quoted;
            inParameter = true;
        } else if (isBlank(character) && !quoted) {
            if (inParameter)
                parameters.push_back(current);
            current.clear();
            inParameter = false;
        } else {
            current += character;
            inParameter = true;
        }
    }
    if (inParameter)
        parameters.push_back(current);
    return parameters;
}

// Positions 0 to 4 are fixed fields, and every parameter from position 5 on is a component.
UpdaterCommandLine UpdaterCommandLine::fromParameters(const std::vector<std::string>& parameters)
{
    const auto at = [&parameters](std::size_t index) {
        return index < parameters.size() ? parameters[index] : std::string();
    };
    UpdaterCommandLine line;
    line.processId = at(0);
    line.logFlag = at(1);
    line.applicationPath = at(2);
    line.applicationParameters = at(3);
    line.sourceFolder = at(4);
    if (parameters.size() > 5)
        line.components.assign(parameters.begin() + 5, parameters.end());
    return line;
}

} // namespace updater
